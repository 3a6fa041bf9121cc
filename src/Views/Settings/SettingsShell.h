#pragma once

#include "SettingsCatalogue.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The settings window's sidebar and detail: the page shown, the search text as typed and the
/// groups the user folded. Made afresh with each window, so a new window opens on "Dossiers" with
/// an empty search and every group unfolded. Calls no service.
class SettingsShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString page READ page NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString pageSummary READ pageSummary NOTIFY pageChanged FINAL)
    /// The page's view, empty while the program does not carry it yet.
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY pageChanged FINAL)
    /// What the page's view is made with: the rubrique of the download and account views.
    Q_PROPERTY(QVariantMap pageArguments READ pageArguments NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString recherche READ recherche WRITE setRecherche NOTIFY rechercheChanged FINAL)
    /// The groups the sidebar lists, in order: { id, title, folded, showsEntries, pages: [{ id,
    /// label, symbol }] } with only the pages the search keeps.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged FINAL)
    /// A search that keeps no page.
    Q_PROPERTY(bool noResult READ noResult NOTIFY groupsChanged FINAL)

public:
    using Page = SettingsCatalogue::SettingsPage;
    using Group = SettingsCatalogue::SettingsGroup;

    explicit SettingsShell(QObject* parent = nullptr);

    [[nodiscard]] QString page() const { return SettingsCatalogue::id(m_page); }
    [[nodiscard]] QString pageLabel() const { return SettingsCatalogue::label(m_page); }
    [[nodiscard]] QString pageSummary() const { return SettingsCatalogue::summary(m_page); }
    [[nodiscard]] QUrl pageSource() const;
    [[nodiscard]] QVariantMap pageArguments() const;
    [[nodiscard]] QString recherche() const { return m_recherche; }
    void setRecherche(const QString& text);
    [[nodiscard]] QVariantList groups() const;
    [[nodiscard]] bool noResult() const;

    /// The page's view file inside the module ("Settings/LibrarySettingsTab.qml") and its rubrique.
    [[nodiscard]] static QString viewFile(Page page);
    [[nodiscard]] static QString rubrique(Page page);

    /// Shows the page with this identifier; an unknown one changes nothing.
    Q_INVOKABLE void select(const QString& pageID);
    /// Folds or unfolds the group with this identifier.
    Q_INVOKABLE void toggleGroup(const QString& groupID);
    Q_INVOKABLE void clearSearch() { setRecherche({}); }
    /// Escape that no control took: empties a search that holds text, before the window closes.
    /// False when there was none.
    Q_INVOKABLE bool escapeSearch();

Q_SIGNALS:
    void pageChanged();
    void rechercheChanged();
    void groupsChanged();

private:
    [[nodiscard]] QVariantMap groupRow(Group group, const QVariantList& pages) const;

    Page m_page = Page::dossiers;
    QString m_recherche;
    QList<Group> m_replies; ///< the folded groups
};
