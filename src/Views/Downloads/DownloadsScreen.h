#pragma once

#include "App/AppContainer.h"
#include "Views/Downloads/DownloadListModel.h"

#include <QCoroTask>
#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

Q_MOC_INCLUDE("Services/Download/SharedDownloadService.h")

class AppSettings;
class AppState;
class DownloadEngine;
class LibraryStore;
class NetworkWatch;
class SeedRescue;
class SharedDownloadService;

/// The downloads screen: the engine's state, the header's summary and rates, the share-ratio
/// banner, the "En cours" and "En partage" lists (updated in place at each poll), the row commands
/// and the removal confirmation, which every removal passes through. Opening the screen starts the
/// engine when needed and makes sure it polls; leaving it lets polling pause once all is complete.
class DownloadsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppContainer* app READ app WRITE setApp NOTIFY servicesChanged FINAL)
    /// The downloads shared with a friend, which the screen's section above the lists shows.
    Q_PROPERTY(SharedDownloadService* shared READ shared NOTIFY servicesChanged FINAL)
    Q_PROPERTY(Block block READ block NOTIFY stateChanged FINAL)
    /// The same as its case name, for the view.
    Q_PROPERTY(QString blockName READ blockName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged FINAL)
    /// The computer reaches no network: nothing can download, whatever the engine says.
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString stoppedMessage READ stoppedMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool ratesShown READ ratesShown NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString downloadRateText READ downloadRateText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsUploadRate READ showsUploadRate NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString uploadRateText READ uploadRateText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString incomingDetail READ incomingDetail NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString sharingDetail READ sharingDetail NOTIFY stateChanged FINAL)
    Q_PROPERTY(DownloadListModel* incoming READ incoming CONSTANT FINAL)
    Q_PROPERTY(DownloadListModel* sharing READ sharing CONSTANT FINAL)
    Q_PROPERTY(bool hasRatioAlert READ hasRatioAlert NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString ratioLine READ ratioLine NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool rescueRunning READ rescueRunning NOTIFY rescueChanged FINAL)
    Q_PROPERTY(QString rescueButtonTitle READ rescueButtonTitle NOTIFY rescueChanged FINAL)
    Q_PROPERTY(QString rescueReport READ rescueReport NOTIFY rescueChanged FINAL)
    Q_PROPERTY(QString rescueProgress READ rescueProgress NOTIFY rescueChanged FINAL)
    Q_PROPERTY(bool hasPendingRemoval READ hasPendingRemoval NOTIFY removalChanged FINAL)
    Q_PROPERTY(QString removalTitle READ removalTitle NOTIFY removalChanged FINAL)
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY removalChanged FINAL)
    Q_PROPERTY(bool removalOffersDeletion READ removalOffersDeletion NOTIFY removalChanged FINAL)

public:
    /// The main block, by precedence.
    enum class Block { engineMissing, engineStopped, engineBusy, empty, lists };
    Q_ENUM(Block)

    /// The services the screen reads; the transfers of shared downloads are left to their section.
    struct Services
    {
        DownloadEngine* engine = nullptr;
        AppSettings* settings = nullptr;
        AppState* appState = nullptr;
        LibraryStore* store = nullptr;
        /// Lower-case info hashes of the live shared downloads.
        std::function<QSet<QString>()> sharedHashes = [] { return QSet<QString>(); };
        /// Whose live list changes take transfers out of the lists or give them back.
        SharedDownloadService* shared = nullptr;
        /// The catch-up seeding pass the ratio banner offers.
        SeedRescue* seedRescue = nullptr;
        /// Whether the computer is online, looked at again while the screen shows.
        NetworkWatch* network = nullptr;
    };

    explicit DownloadsScreen(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* app() const { return m_app; }
    [[nodiscard]] SharedDownloadService* shared() const { return m_services.shared; }
    void setApp(AppContainer* app);
    void setServices(Services services);

    [[nodiscard]] Block block() const;
    /// Whether the section of downloads shared with a friend lists any.
    [[nodiscard]] bool hasSharedDownloads() const;
    [[nodiscard]] QString blockName() const
    {
        return QString::fromLatin1(QMetaEnum::fromType<Block>().valueToKey(int(block())));
    }
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool isOffline() const { return m_offline; }
    /// The empty block's symbol and message: offline, they say so in place of where to search.
    [[nodiscard]] QString emptySymbol() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString stoppedMessage() const;
    [[nodiscard]] bool ratesShown() const;
    [[nodiscard]] QString downloadRateText() const;
    [[nodiscard]] bool showsUploadRate() const;
    [[nodiscard]] QString uploadRateText() const;
    [[nodiscard]] QString incomingDetail() const;
    [[nodiscard]] QString sharingDetail() const;
    [[nodiscard]] DownloadListModel* incoming() { return &m_incoming; }
    [[nodiscard]] DownloadListModel* sharing() { return &m_sharing; }
    [[nodiscard]] bool hasRatioAlert() const;
    [[nodiscard]] QString ratioLine() const;
    [[nodiscard]] bool rescueRunning() const;
    [[nodiscard]] QString rescueButtonTitle() const;
    /// "3 sur 25 remis" once a catch-up pass has reported; empty before.
    [[nodiscard]] QString rescueReport() const;
    /// What the running catch-up pass is doing; empty when none runs.
    [[nodiscard]] QString rescueProgress() const;
    [[nodiscard]] bool hasPendingRemoval() const { return m_confirmRemoval.has_value(); }
    [[nodiscard]] QString removalTitle() const;
    [[nodiscard]] QString removalMessage() const;
    [[nodiscard]] bool removalOffersDeletion() const;

    /// The shared downloads changed: their transfers leave or join the lists.
    void refreshSharedDownloads() { refreshLists(); }

    /// The screen was shown: starts the engine when asked or stopped, then makes sure it polls.
    Q_INVOKABLE void appeared();
    /// The screen went away: polling pauses when nothing is left to download.
    Q_INVOKABLE void disappeared();
    /// "Démarrer le moteur".
    Q_INVOKABLE void startEngine();
    /// "Découvrir" of the empty state.
    Q_INVOKABLE void discover();

    // Row commands, by transfer id; an id no list holds does nothing.
    /// A single per-transfer method ("torrent-stop", "queue-move-top"…), not awaited.
    Q_INVOKABLE void command(qint64 torrentID, const QString& method);
    /// "Reprendre" or "Mettre en pause", as the drawn snapshot says.
    Q_INVOKABLE void togglePause(qint64 torrentID);
    /// The row's remove command: asks for confirmation.
    Q_INVOKABLE void requestRemoval(qint64 torrentID);
    /// Opens the title's page in the library, else selects the downloads section.
    Q_INVOKABLE void openDetail(qint64 torrentID);
    /// Asks to remove the refused transfer and opens the release picker for the same work.
    Q_INVOKABLE void retryElsewhere(qint64 torrentID);
    /// Shows the finished transfer's video file in the file manager.
    Q_INVOKABLE void reveal(qint64 torrentID);
    /// "Remettre en partage" of the ratio banner: one catch-up pass, not awaited.
    Q_INVOKABLE void rescue();

    // The removal confirmation.
    Q_INVOKABLE void removeFromList() { confirmRemoval(false); }
    Q_INVOKABLE void removeWithFiles() { confirmRemoval(true); }
    Q_INVOKABLE void cancelRemoval();

    /// The task behind `appeared()`, for tests that await its end.
    [[nodiscard]] QCoro::Task<> runAppearance();
    /// What `openDetail` opens for a display title: the first library title equal to it, less a
    /// trailing "(year)", letters of either case; none when no title matches.
    [[nodiscard]] static std::optional<QString> libraryMatch(const QString& label, const LibraryStore& store);

Q_SIGNALS:
    void servicesChanged();
    void stateChanged();
    void removalChanged();
    void rescueChanged();

private:
    void refreshLists();
    void refreshLibraryNames();
    void lookAtNetwork();
    [[nodiscard]] QString transfersSummary() const;
    /// Forgets the looks on disk once the transfers are others than those they were made for.
    void noteTransfers(const QList<Torrent>& torrents);
    [[nodiscard]] bool fileIsPresent(const QString& path);
    [[nodiscard]] std::optional<Torrent> snapshot(qint64 torrentID) const;
    [[nodiscard]] bool isShared(const Torrent& torrent) const;
    [[nodiscard]] bool pendingIsLibraryFile() const;
    void confirmRemoval(bool deletingData);
    [[nodiscard]] qint64 sharingTotal(qint64 Torrent::*field) const;

    QPointer<AppContainer> m_app;
    Services m_services;
    QSet<QString> m_libraryNames;
    QSet<QString> m_sharedHashes;
    /// Whether finished transfers' video files are on disk, by path: looked for once, then kept
    /// until the library or the set of transfers changes, not at each poll.
    QHash<QString, bool> m_filesPresent;
    QSet<QString> m_transferHashes; ///< the transfers `m_filesPresent` was filled for
    DownloadListModel m_incoming;
    DownloadListModel m_sharing;
    std::optional<Torrent> m_confirmRemoval;
    bool m_offline = false;
    QTimer m_networkLooks;
    QList<QMetaObject::Connection> m_connections;
};
