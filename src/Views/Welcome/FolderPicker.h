#pragma once

#include "Models/ScanError.h"
#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// What happens once the user has chosen a folder in the desktop's folder dialog: a root holding
/// a film folder and a series folder fills both, a film or series folder fills its slot, and every
/// accepted choice is stored and rescanned. A folder that cannot be read, or that would overlap the
/// other slot, is refused with a French message and nothing is stored.
class FolderPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    /// The alert after a refused choice: its title and its text; empty while nothing is refused.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertText READ alertText NOTIFY alertChanged FINAL)
    /// The refused root may still serve as the film or the series folder.
    Q_PROPERTY(bool canUseSeparately READ canUseSeparately NOTIFY alertChanged FINAL)
    /// The folder the last refused root choice named, kept for "Utiliser comme dossier …".
    Q_PROPERTY(QUrl refusedFolder READ refusedFolder NOTIFY alertChanged FINAL)
    // Where each dialog opens: the slot's folder, else the root, else beside the other slot's
    // folder, else in the desktop's videos folder, else at home.
    Q_PROPERTY(QUrl rootStart READ rootStart NOTIFY startsChanged FINAL)
    Q_PROPERTY(QUrl moviesStart READ moviesStart NOTIFY startsChanged FINAL)
    Q_PROPERTY(QUrl seriesStart READ seriesStart NOTIFY startsChanged FINAL)

public:
    static inline const QString RootTitle = QStringLiteral("Ce dossier ne contient pas /Films et /Series");
    static inline const QString SeparateHint = QStringLiteral(
        "\n\nVous pouvez aussi choisir séparément un dossier pour les films et un autre pour les séries.");
    static inline const QString RefusedTitle = QStringLiteral("Ce dossier ne peut pas être utilisé");
    // What each folder dialog asks for; Qt's own dialog has no message line, so they are its titles.
    static inline const QString RootMessage
        = QStringLiteral("Sélectionnez un dossier contenant les sous‑dossiers « Films » et « Series ».");
    static inline const QString MoviesMessage
        = QStringLiteral("Sélectionnez le dossier qui contient vos films. Vos fichiers ne seront jamais modifiés.");
    static inline const QString SeriesMessage
        = QStringLiteral("Sélectionnez le dossier qui contient vos séries (un sous‑dossier par série).");

    explicit FolderPicker(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] QString alertTitle() const { return m_alertTitle; }
    [[nodiscard]] QString alertText() const { return m_alertText; }
    [[nodiscard]] bool canUseSeparately() const { return m_canUseSeparately; }
    [[nodiscard]] QUrl refusedFolder() const { return m_refusedFolder; }
    [[nodiscard]] QUrl rootStart() const;
    [[nodiscard]] QUrl moviesStart() const;
    [[nodiscard]] QUrl seriesStart() const;

    /// A root that holds both subfolders becomes the library; true when accepted.
    Q_INVOKABLE bool chooseRoot(const QUrl& folder);
    /// The folder becomes the film (series) folder; true when accepted.
    Q_INVOKABLE bool chooseMovies(const QUrl& folder);
    Q_INVOKABLE bool chooseSeries(const QUrl& folder);
    /// Stops using the film (series) folder, then rescans.
    Q_INVOKABLE void clearMovies();
    Q_INVOKABLE void clearSeries();
    Q_INVOKABLE void dismissAlert();

    /// A folder row's state, read from the disk each time it is asked: the folder is set and is a
    /// folder.
    Q_INVOKABLE static bool exists(const QUrl& folder);
    /// "Aucun dossier sélectionné", the folder's path, or "Introuvable — " and its path.
    Q_INVOKABLE static QString statusText(const QUrl& folder);
    /// The title of the dialog for "movies", "series" or the root (anything else): what to pick.
    Q_INVOKABLE static QString dialogTitle(const QString& which);

Q_SIGNALS:
    void sourcesChanged();
    void alertChanged();
    void startsChanged();

private:
    enum class Slot { movies, series };

    bool chooseSlot(Slot slot, const QUrl& folder);
    /// Why a folder cannot fill the slot: unreadable, missing, or overlapping the other slot.
    [[nodiscard]] std::optional<ScanError> slotProblem(Slot slot, const QString& path) const;
    void refuse(const QString& title, const QString& text, const QUrl& folder, bool separately);
    void rescan();
    [[nodiscard]] QUrl startIn(const std::optional<QString>& path, const std::optional<QString>& sibling) const;

    QPointer<AppSettings> m_settings;
    QPointer<LibraryStore> m_store;
    QString m_alertTitle;
    QString m_alertText;
    bool m_canUseSeparately = false;
    QUrl m_refusedFolder;
};
