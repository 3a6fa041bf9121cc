#pragma once

#include "Models/MediaKind.h"
#include "Services/Download/EngineRecords.h"
#include "Services/Download/Torrent.h"
#include "Services/Download/TransmissionRPC.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class AppSettings;
class Clock;
class DetachedProcess;

/// The settings the engine reads, each time it needs them.
struct DownloadEngineSettings
{
    std::function<int()> transmissionPort = [] { return 9098; };
    std::function<int()> peerPort = [] { return 51402; };
    std::function<std::optional<QString>()> moviesFolder = [] { return std::nullopt; };
    std::function<std::optional<QString>()> seriesFolder = [] { return std::nullopt; };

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

public:
    using Notify = std::function<void(const QString& title, const QString& body)>;
    using DaemonLocator = std::function<std::optional<QString>()>;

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

    [[nodiscard]] static std::optional<QString> bundledDaemonPath();
    [[nodiscard]] static std::optional<QString> daemonPath();
    /// Our running daemons (our executable, our user, exactly our configuration folder), by pid.
    [[nodiscard]] static QList<EngineState> runningEngines();
    /// Whether `pid` is a live daemon of ours; a reused pid of another program or user is not.
    [[nodiscard]] static bool isOurDaemon(pid_t pid);
    [[nodiscard]] static bool defaultRouteIsTunnel();

    /// One "torrent-get" entry; nothing without an integer "id".
    [[nodiscard]] static std::optional<Torrent> decode(const QJsonObject& entry);
    /// The files of the first transfer of a reply asking "files" and "fileStats".
    [[nodiscard]] static QList<TorrentFile> pairFiles(const QJsonObject& arguments);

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
    QCoro::Task<> adoptRecorded(EngineState state);
    QCoro::Task<> scanPorts(QString daemon);
    QCoro::Task<> adoptAnswering(int port);
    QCoro::Task<> launch(QString daemon, int port);
    QCoro::Task<bool> waitForAnswer();
    QCoro::Task<> beginRunning(bool refreshFirst);
    QCoro::Task<bool> probe();
    QCoro::Task<bool> isOurEngine(int port);
    QCoro::Task<std::optional<QString>> remoteConfigDirectory();
    QCoro::Task<bool> retireUnreachableDaemon(EngineState state);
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
    QCoro::Task<> retryParkedOnce();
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
};
