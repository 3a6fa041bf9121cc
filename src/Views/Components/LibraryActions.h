#pragma once

#include "MediaMenu.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Persistence/AppSettings.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")
Q_MOC_INCLUDE("Services/Playback/NativePlayer.h")
Q_MOC_INCLUDE("Services/Playback/PlaybackCoordinator.h")
Q_MOC_INCLUDE("Services/Account/AccountService.h")
Q_MOC_INCLUDE("Services/Account/SocialService.h")
Q_MOC_INCLUDE("Services/Account/WatchTogetherService.h")

class AccountService;
class AppSettings;
class AppState;
class LibraryStore;
class NativePlayer;
class PlaybackCoordinator;
class QJSEngine;
class SocialService;
class QQmlEngine;
class WatchTogetherService;
struct LibraryItem;

/// `LibraryActions` in QML: what the shared components do to a library title, by its media id —
/// open its page, play it by the shared rule, the context menu's entries, the drag payload — and
/// the services they bind to. Each engine has its own, over the program's services (the `App`
/// container) unless a test installed others.
class LibraryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(LibraryStore* store READ store CONSTANT FINAL)
    Q_PROPERTY(PlaybackCoordinator* playback READ playback CONSTANT FINAL)
    Q_PROPERTY(AppState* appState READ appState CONSTANT FINAL)
    Q_PROPERTY(AppSettings* settings READ settings CONSTANT FINAL)
    Q_PROPERTY(NativePlayer* player READ player CONSTANT FINAL)
    Q_PROPERTY(SocialService* social READ social CONSTANT FINAL)
    Q_PROPERTY(AccountService* account READ account CONSTANT FINAL)
    Q_PROPERTY(WatchTogetherService* watchTogether READ watchTogether CONSTANT FINAL)

public:
    /// The services the components work with; each must outlive the engine.
    struct Services
    {
        LibraryStore* store = nullptr;
        PlaybackCoordinator* playback = nullptr;
        AppState* appState = nullptr;
        AppSettings* settings = nullptr;
        NativePlayer* player = nullptr; ///< what the title page's play button follows
        SocialService* social = nullptr; ///< the own profile and the friends, for the social screens
        AccountService* account = nullptr;
        WatchTogetherService* watchTogether = nullptr; ///< the shared viewing the watch-together screens show
    };

    LibraryActions(Services services, QObject* parent);

    /// Gives `engine` these services in place of the `App` container's; before any component loads.
    static void install(QQmlEngine& engine, Services services);
    static LibraryActions* create(QQmlEngine* engine, QJSEngine*);

    [[nodiscard]] LibraryStore* store() const { return m_services.store; }
    [[nodiscard]] PlaybackCoordinator* playback() const { return m_services.playback; }
    [[nodiscard]] AppState* appState() const { return m_services.appState; }
    [[nodiscard]] AppSettings* settings() const { return m_services.settings; }
    [[nodiscard]] NativePlayer* player() const { return m_services.player; }
    [[nodiscard]] SocialService* social() const { return m_services.social; }
    [[nodiscard]] AccountService* account() const { return m_services.account; }
    [[nodiscard]] WatchTogetherService* watchTogether() const { return m_services.watchTogether; }
    [[nodiscard]] const Services& services() const { return m_services; }

    /// Pushes the title's page on the detail column.
    Q_INVOKABLE void open(const QString& mediaID) const;
    /// Plays the title by the shared rule: `fileID` when given, else its next file.
    Q_INVOKABLE void play(const QString& mediaID, const QString& fileID = QString()) const;
    Q_INVOKABLE void toggleFavorite(const QString& mediaID) const;
    /// Sends the title's files to the Trash; the store reports the outcome in its banner.
    Q_INVOKABLE void deleteFromDisk(const QString& mediaID) const;
    /// What the deletion moves, named before it is confirmed when the title holds several files
    /// (the parts of a film, its copies, a series' episodes); empty for one file.
    Q_INVOKABLE QString filesToTrash(const QString& mediaID) const;
    /// "Ces 2 fichiers partent à la corbeille :" then each file's name, a line each, in file order.
    [[nodiscard]] static QString filesToTrashText(const LibraryItem& item);

    /// The context menu of the title as it stands now.
    Q_INVOKABLE MediaMenu menu(const QString& mediaID) const;
    /// Queues the title after the current playback and says so; nothing when it was not queued.
    Q_INVOKABLE void playNext(const QString& mediaID) const;
    Q_INVOKABLE void toggleDisliked(const QString& mediaID) const;
    /// Marks every file watched, or unwatched when all are watched already.
    Q_INVOKABLE void toggleWatched(const QString& mediaID) const;
    Q_INVOKABLE void resetProgress(const QString& mediaID) const;
    Q_INVOKABLE void addToCollection(const QString& mediaID, const QString& collectionID) const;
    /// Starts fetching the title's metadata again; the store reports progress and results.
    Q_INVOKABLE void refreshMetadata(const QString& mediaID) const;
    /// Shows the title's first file in the file manager.
    Q_INVOKABLE void reveal(const QString& mediaID) const;

    /// The drag payload of the title.
    Q_INVOKABLE static QString dragPayload(const QString& mediaID);
    /// The media id a dropped payload carries, as a list of one; empty when it is not a title's.
    Q_INVOKABLE static QStringList droppedMediaIDs(const QString& payload);

private:
    [[nodiscard]] std::optional<LibraryItem> item(const QString& mediaID) const;

    Services m_services;
};
