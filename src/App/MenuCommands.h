#pragma once

#include "App/MenuModel.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class AppContainer;

/// The menu bar's commands: the "Vimbo" menu (About, profile, friends, update check, sign-out,
/// settings, quit), the "Médiathèque" menu (search, back, home, watching together, TV mode, one item
/// per sidebar section, scan, metadata refresh, cancelling them, library folders) and the "Aide"
/// menu (feature tour, problem report, help). Each item acts on the navigation state or calls a
/// service of the container; the few that need a window (About, settings, folder panels, quit) are
/// asked for by signal. While the welcome sheet covers the library (no folder set), the items that
/// act on the library's window are disabled.
class MenuCommands : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY containerChanged FINAL)
    Q_PROPERTY(MenuModel* applicationMenu READ applicationMenu CONSTANT FINAL)
    Q_PROPERTY(MenuModel* libraryMenu READ libraryMenu CONSTANT FINAL)
    Q_PROPERTY(MenuModel* helpMenu READ helpMenu CONSTANT FINAL)
    Q_PROPERTY(QString aboutHeadline READ aboutHeadline CONSTANT FINAL)
    Q_PROPERTY(QString aboutCredits READ aboutCredits CONSTANT FINAL)
    Q_PROPERTY(QString aboutCopyright READ aboutCopyright CONSTANT FINAL)

public:
    explicit MenuCommands(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    [[nodiscard]] MenuModel* applicationMenu() const { return m_applicationMenu; }
    [[nodiscard]] MenuModel* libraryMenu() const { return m_libraryMenu; }
    [[nodiscard]] MenuModel* helpMenu() const { return m_helpMenu; }
    [[nodiscard]] static QString aboutHeadline();
    [[nodiscard]] static QString aboutCredits();
    [[nodiscard]] static QString aboutCopyright();
    /// Every item of the three menus, in order.
    [[nodiscard]] QList<MenuCommand> allCommands() const;

    /// How addresses are opened (the mail program for the problem report); the desktop's by default.
    void useUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    /// Runs the item named `id`; an unknown or disabled item does nothing.
    Q_INVOKABLE void trigger(const QString& id);
    /// Opens a problem report in the user's mail program.
    void reportProblem();

Q_SIGNALS:
    void containerChanged();
    void aboutRequested();
    void settingsRequested();
    /// A page of the settings window, by its identifier ("aPropos").
    void settingsPageRequested(const QString& page);
    void quitRequested();
    /// A folder panel: "movies", "series" or "root".
    void folderRequested(const QString& which);

private:
    void refresh();
    [[nodiscard]] QList<MenuCommand> applicationCommands() const;
    [[nodiscard]] QList<MenuCommand> libraryCommands() const;
    [[nodiscard]] QList<MenuCommand> helpCommands() const;
    [[nodiscard]] QList<MenuCommand> sectionCommands() const;
    [[nodiscard]] QList<MenuCommand> withLibraryCovered(QList<MenuCommand> commands) const;
    [[nodiscard]] bool libraryBusy() const;
    void run(const QString& id);

    QPointer<AppContainer> m_container;
    MenuModel* m_applicationMenu;
    MenuModel* m_libraryMenu;
    MenuModel* m_helpMenu;
    std::function<bool(const QUrl&)> m_openUrl;
};
