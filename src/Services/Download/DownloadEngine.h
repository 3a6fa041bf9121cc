#pragma once

#include "Models/MediaKind.h"
#include "Services/Download/EngineRecords.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/Torrent.h"
#include "Services/Download/TransferArtwork.h"
#include "Services/Download/TransmissionRPC.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <coroutine>
#include <functional>
#include <optional>
#include <vector>

class AppSettings;
class Clock;
class DetachedProcess;
class ProcessHandle;

/// The settings the engine reads, each time it needs them.
struct DownloadEngineSettings
{
    std::function<int()> transmissionPort = [] { return 9098; };
    std::function<int()> peerPort = [] { return 51402; };
    std::function<std::optional<QString>()> moviesFolder = [] { return std::nullopt; };
    std::function<std::optional<QString>()> seriesFolder = [] { return std::nullopt; };
    /// Off unless the user's settings say otherwise: the profile turns peer discovery on.
    std::function<bool()> maxSpeedProfile = [] { return false; };
    /// Minutes before a newly added download starts; 0 starts it at once.
    std::function<int()> downloadStartDelay = [] { return 0; };

    /// Reads the user's settings, which must outlive the engine.
    [[nodiscard]] static DownloadEngineSettings following(const AppSettings& settings);
};

/// Owns the local transmission-daemon: finds it, adopts the one already running for this program or
/// launches one on a free loopback port, supervises it and publishes its transfers. A daemon left
/// running at quit (something to finish or seed) is adopted again at the next start.
class DownloadEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged FINAL)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(bool isDisconnected READ isDisconnected NOTIFY isDisconnectedChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(int activePort READ activePort NOTIFY activePortChanged FINAL)
    Q_PROPERTY(int downloadLimitKBps READ downloadLimitKBps NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(int uploadLimitKBps READ uploadLimitKBps NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(double seedRatioLimit READ seedRatioLimit NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(bool seedRatioEnabled READ seedRatioEnabled NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(bool blockedByTunnel READ blockedByTunnel NOTIFY networkChecksChanged FINAL)
    Q_PROPERTY(bool disqueRefuseLesEcritures READ disqueRefuseLesEcritures NOTIFY networkChecksChanged FINAL)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY torrentsChanged FINAL)
    Q_PROPERTY(qint64 totalDownloadRate READ totalDownloadRate NOTIFY torrentsChanged FINAL)
    Q_PROPERTY(qint64 totalUploadRate READ totalUploadRate NOTIFY torrentsChanged FINAL)

public:
    using Notify = std::function<void(const QString& title, const QString& body)>;
    using DaemonLocator = std::function<std::optional<QString>()>;
    using CompletionHandler = std::function<void(const Torrent&)>;
    using LibraryFilenames = std::function<QSet<QString>()>;
    /// A title and an optional poster address for a transfer name, or nothing.
    using ArtworkResolver = std::function<QCoro::Task<std::optional<Artwork>>(QString name, MediaKind kind)>;

    explicit DownloadEngine(DownloadEngineSettings settings, Clock& clock, QObject* parent = nullptr);
    ~DownloadEngine() override;

    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    // Published state.
    [[nodiscard]] const QList<Torrent>& torrents() const { return m_torrents; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] bool isStarting() const { return m_isStarting; }
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] bool isDisconnected() const { return m_isDisconnected; }
    [[nodiscard]] std::optional<QString> lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] int activePort() const { return m_activePort; }
    [[nodiscard]] int downloadLimitKBps() const { return m_downloadLimitKBps; }
    [[nodiscard]] int uploadLimitKBps() const { return m_uploadLimitKBps; }
    [[nodiscard]] double seedRatioLimit() const { return m_seedRatioLimit; }
    [[nodiscard]] bool seedRatioEnabled() const { return m_seedRatioEnabled; }
    [[nodiscard]] const QHash<QString, DownloadInfo>& labels() const { return m_labels; }
    [[nodiscard]] const QSet<QString>& rescuedHashes() const { return m_rescuedHashes; }
    [[nodiscard]] const QHash<QString, QDateTime>& scheduledStarts() const { return m_scheduledStarts; }
    /// Readable tracker problem by info hash; set by the tracker-health check.
    [[nodiscard]] const QHash<QString, QString>& announceProblems() const { return m_announceProblems; }
    [[nodiscard]] std::optional<RatioAlert> ratioAlert() const { return m_ratioAlert; }
    /// Results of the daemon's port tests; nothing while untested.
    [[nodiscard]] std::optional<bool> peerPortIsOpen() const { return m_peerPortIsOpen; }
    [[nodiscard]] std::optional<bool> portEstJoignable() const { return m_portEstJoignable; }
    [[nodiscard]] bool blockedByTunnel() const { return m_blockedByTunnel; }
    [[nodiscard]] bool disqueRefuseLesEcritures() const { return m_disqueRefuseLesEcritures; }
    /// Process id of the daemon this engine launched itself (0 when it adopted one or none runs).
    [[nodiscard]] pid_t launchedPid() const;

    /// Finds, adopts or launches the daemon; does nothing while running or starting.
    QCoro::Task<> start();
    /// Stops the watchdog, the polling and a daemon this engine launched (an adopted one keeps running).
    void stop();
    /// The quit rule: the daemon keeps running while a transfer is incomplete or seeding.
    void shutdownIfIdle();
    /// Stops, waits 2 s and starts again; tells the user when the daemon is back.
    QCoro::Task<> restartEngine();
    /// One pass of the poll: reads every transfer and publishes the list.
    QCoro::Task<> refresh();
    /// Reads the daemon's speed limits and seed ratio.
    QCoro::Task<> refreshSession();

    /// Where downloads go by default: the film or series folder when writable, else ~/Downloads.
    [[nodiscard]] QString defaultDestination(MediaKind kind) const;

    void setNotifier(Notify notify) { m_notify = std::move(notify); }
    /// Where to find the daemon executable (tests replace it).
    void setDaemonLocator(DaemonLocator locator) { m_daemonLocator = std::move(locator); }

    // Files and the daemon's discovery.
    [[nodiscard]] static QHash<QString, DownloadInfo> loadLabels();
    static void saveLabels(const QHash<QString, DownloadInfo>& labels);
    [[nodiscard]] static QHash<QString, QDateTime> loadScheduledStarts();
    static void saveScheduledStarts(const QHash<QString, QDateTime>& starts);
    [[nodiscard]] static QSet<QString> loadRescued();
    static void saveRescued(const QSet<QString>& hashes);
    [[nodiscard]] static std::optional<EngineState> readState();
    static void writeState(pid_t pid, int port);
    /// Forgets the recorded daemon unless it is still alive and ours.
    static void clearState();
    /// Remembers that our daemon `pid` was asked to end ("daemon.stopping"), until it is gone.
    static void recordStopping(pid_t pid);
    /// The daemons asked to end that still run (the same processes, by pid and start time).
    [[nodiscard]] static QList<pid_t> stoppingDaemons();

    [[nodiscard]] static std::optional<QString> bundledDaemonPath();
    [[nodiscard]] static std::optional<QString> daemonPath();
    /// Our running daemons (our executable, our user, exactly our configuration folder), by pid.
    [[nodiscard]] static QList<EngineState> runningEngines();
    /// Whether `pid` is a live daemon of ours; a reused pid of another program or user is not.
    [[nodiscard]] static bool isOurDaemon(pid_t pid);
    [[nodiscard]] static bool defaultRouteIsTunnel();

    /// One "torrent-get" entry; nothing without an integer "id".
    [[nodiscard]] static std::optional<Torrent> decode(const QJsonObject& entry);
    /// The files of one "torrent-get" entry asking "files" and "fileStats", paired by position.
    [[nodiscard]] static QList<TorrentFile> filesOf(const QJsonObject& entry);

    // Polling (the refresh cycle).
    /// Called once per run for each transfer seen complete, with its file list loaded.
    void setOnCompletion(CompletionHandler handler) { m_onCompletion = std::move(handler); }
    void setArtworkResolver(ArtworkResolver resolver) { m_artworkResolver = std::move(resolver); }
    /// The kind a transfer name suggests to the artwork look-up: film unless it reads as a series.
    [[nodiscard]] static MediaKind artworkKind(const QString& name);
    /// Stops the poll loop, but only when every transfer is complete.
    void pausePolling();
    /// Whether the poll loop runs (the downloads screen restarts it when shown).
    [[nodiscard]] bool isPolling() const { return m_pollActive; }
    void resumePolling();

    // Speed and session values.
    QCoro::Task<> setDownloadLimit(int kbps);
    QCoro::Task<> setUploadLimit(int kbps);
    QCoro::Task<> setSeedRatio(double ratio, bool enabled);
    [[nodiscard]] qint64 totalDownloadRate() const;
    [[nodiscard]] qint64 totalUploadRate() const;

    // Adding transfers and their labels.
    /// Hands the release to the daemon with its label; true when it is a new transfer.
    QCoro::Task<bool> add(ReleaseResult release, ReleaseQuery query, QString destination,
        std::optional<QString> posterURL = std::nullopt);
    /// Adds the release paused, to be started by the refresh cycle at `at`.
    QCoro::Task<bool> schedule(ReleaseResult release, ReleaseQuery query, QString destination, QDateTime at,
        std::optional<QString> posterURL = std::nullopt);
    [[nodiscard]] std::optional<QDateTime> scheduledStart(const Torrent& torrent) const;
    /// The label's title, else the daemon's name.
    [[nodiscard]] QString label(const Torrent& torrent) const;
    [[nodiscard]] std::optional<QString> posterURL(const Torrent& torrent) const;
    /// Files the daemon holds: the library must not rename or move them.
    [[nodiscard]] QSet<QString> protectedPaths() const;
    /// Transfers downloading or seeding below 100 %.
    [[nodiscard]] int activeCount() const;
    /// Decimal units with their French abbreviations ("5,5 Go").
    [[nodiscard]] static QString frenchFileSize(qint64 bytes);
    void setLibraryFilenames(LibraryFilenames source) { m_libraryFilenames = std::move(source); }
    [[nodiscard]] QSet<QString> libraryFilenames() const { return m_libraryFilenames(); }
    /// Records that the user paused or resumed a transfer: the refresh cycle never starts one the
    /// user paused.
    void setPausedByUser(const QString& hash, bool paused);
    [[nodiscard]] const QSet<QString>& pausedByUser() const { return m_pausedByUser; }
    [[nodiscard]] static QSet<QString> loadPausedByUser();
    static void savePausedByUser(const QSet<QString>& hashes);

Q_SIGNALS:
    void torrentsChanged();
    void isRunningChanged();
    void isStartingChanged();
    void isBusyChanged();
    void isDisconnectedChanged();
    void lastErrorChanged();
    void activePortChanged();
    void sessionValuesChanged();
    void labelsChanged();
    void rescuedHashesChanged();
    void trackerHealthChanged();
    void networkChecksChanged();

private:
    // Start and launch.
    QCoro::Task<bool> mayAdopt(EngineState state);
    QCoro::Task<bool> adoptableOn(int port);
    QCoro::Task<> retire(EngineState state);
    QCoro::Task<> waitForEnd(ProcessHandle daemon);
    QCoro::Task<> waitForStoppingDaemons();
    QCoro::Task<> adoptRecorded(EngineState state);
    QCoro::Task<> scanPorts(QString daemon);
    QCoro::Task<> adoptAnswering(int port);
    QCoro::Task<> launch(QString daemon, int port);
    QCoro::Task<bool> waitForAnswer();
    QCoro::Task<> beginRunning(bool refreshFirst);
    QCoro::Task<bool> probe();
    std::optional<EngineState> consolidateEngines();
    [[nodiscard]] QStringList daemonArguments(int port) const;
    void onDaemonFinished(DetachedProcess* process, int exitCode);
    void letDaemonGo();
    [[nodiscard]] bool daemonIsAlive();

    // Polling and the watchdog.
    void beginPolling();
    void cancelPolling();
    QCoro::Task<> pollLoop(int generation);
    void failedPass(const RPCError& error);
    /// The daemon is gone: the running state ends (the watchdog brings it back when meant to run).
    void noteDaemonGone(const RPCError& error);
    QCoro::Task<> checkRunningDaemon();
    QCoro::Task<> retryParkedOnce();
    QCoro::Task<> onePass();
    struct EndOfPass;
    void wakePassWaiters();
    QCoro::Task<> reportCompletions(QList<Torrent> torrents);
    /// Fills the file lists of these transfers in `torrents`, in one call.
    QCoro::Task<> loadFiles(QList<Torrent> transfers);
    void forgetIncomplete(const QList<Torrent>& torrents);
    void resolveMissingArtworkLater();
    QCoro::Task<> resolveMissingArtwork();
    /// Held transfers wait for the user or for their date: no background step starts them.
    [[nodiscard]] bool isHeld(const Torrent& torrent) const;
    void forgetPausesOfGone(const QList<Torrent>& torrents);

    // Speed profile and session values.
    QCoro::Task<> applySpeedProfile();
    [[nodiscard]] int cacheSizeMB() const;
    [[nodiscard]] int peerPort() const;
    QCoro::Task<> setSession(QJsonObject arguments);

    // Adding and delayed starts.
    QCoro::Task<bool> hasRoom(const ReleaseResult& release, const QString& folder);
    QCoro::Task<std::optional<QJsonObject>> sendAdd(
        const ReleaseResult& release, const QString& destination, bool paused);
    void setLabel(const QString& hash, DownloadInfo info);
    void setScheduledStart(const QString& hash, const QDateTime& at);
    QCoro::Task<> startDueTorrents(QList<Torrent> torrents, QSet<QString> datesKnown);
    void beginWatchdog();
    QCoro::Task<> watchdogLoop(int generation);
    QCoro::Task<> watchdogPass();

    void setTorrents(QList<Torrent> torrents);
    void setRunning(bool running);
    void setStarting(bool starting);
    void setBusy(bool busy);
    void setDisconnected(bool disconnected);
    void setLastError(std::optional<QString> error);
    void setActivePort(int port);

    DownloadEngineSettings m_settings;
    Clock& m_clock;
    TransmissionRPC m_rpc;
    DaemonLocator m_daemonLocator = &DownloadEngine::daemonPath;
    Notify m_notify;

    QList<Torrent> m_torrents;
    bool m_isRunning = false;
    bool m_isStarting = false;
    bool m_isBusy = false;
    bool m_isDisconnected = false;
    std::optional<QString> m_lastError;
    int m_activePort = 0;
    int m_downloadLimitKBps = 0;
    int m_uploadLimitKBps = 0;
    double m_seedRatioLimit = 2.0;
    bool m_seedRatioEnabled = false;
    QHash<QString, DownloadInfo> m_labels;
    QSet<QString> m_rescuedHashes;
    QHash<QString, QDateTime> m_scheduledStarts;
    QHash<QString, QString> m_announceProblems;
    std::optional<RatioAlert> m_ratioAlert;
    std::optional<bool> m_peerPortIsOpen;
    std::optional<bool> m_portEstJoignable;
    bool m_blockedByTunnel = false;
    bool m_disqueRefuseLesEcritures = false;

    QPointer<DetachedProcess> m_daemon;
    bool m_shouldRun = false;
    int m_consecutiveFailures = 0;
    int m_pollGeneration = 0;
    int m_watchdogGeneration = 0;
    bool m_watching = false;
    int m_restartsInWindow = 0;
    std::chrono::milliseconds m_restartWindowStart { 0 };

    // The refresh cycle: one pass at a time; callers that come meanwhile share the next one.
    bool m_pollActive = false;
    bool m_passRunning = false;
    bool m_passWanted = false;
    quint64 m_passesStarted = 0;
    quint64 m_passesFinished = 0;
    std::vector<std::coroutine_handle<>> m_passWaiters;
    QSet<QString> m_completedHashes;
    QHash<QString, QDateTime> m_completedAt;
    QSet<QString> m_artworkAttempted;
    bool m_artworkRunning = false;
    CompletionHandler m_onCompletion;
    ArtworkResolver m_artworkResolver;
    LibraryFilenames m_libraryFilenames = [] { return QSet<QString>(); };
    QSet<QString> m_pausedByUser;
};
