#pragma once

#include "Models/HeldFiles.h"
#include "Models/MediaKind.h"
#include "Services/Download/ClearingRule.h"
#include "Services/Download/EngineRecords.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SwarmGroups.h"
#include "Services/Download/Torrent.h"
#include "Services/Download/TorrentLayout.h"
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
    std::function<ClearingRule::Settings()> clearing = [] { return ClearingRule::Settings(); };
    /// The daemon's port test has an outside service connect to us: off unless the composition
    /// root allows it (not a user setting).
    std::function<bool()> portTests = [] { return false; };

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
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY isStoppingChanged FINAL)
    Q_PROPERTY(bool stopFailed READ stopFailed NOTIFY isStoppingChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(bool isDisconnected READ isDisconnected NOTIFY isDisconnectedChanged FINAL)
    Q_PROPERTY(bool daemonFound READ daemonFound NOTIFY daemonFoundChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(int activePort READ activePort NOTIFY activePortChanged FINAL)
    Q_PROPERTY(int activePeerPort READ activePeerPort NOTIFY peerPortChanged FINAL)
    Q_PROPERTY(bool peerPortTaken READ peerPortTaken NOTIFY peerPortChanged FINAL)
    Q_PROPERTY(int downloadLimitKBps READ downloadLimitKBps NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(int uploadLimitKBps READ uploadLimitKBps NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(double seedRatioLimit READ seedRatioLimit NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(bool seedRatioEnabled READ seedRatioEnabled NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(bool downloadLimitOn READ downloadLimitOn NOTIFY sessionValuesChanged FINAL)
    Q_PROPERTY(bool uploadLimitOn READ uploadLimitOn NOTIFY sessionValuesChanged FINAL)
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
    /// The source reputation as the tracker-health check feeds it (by source name).
    struct SourceReports
    {
        std::function<void(const QString& source)> failed;
        std::function<void(const QString& source)> answered;
        /// The engine's own link seems cut: no source is to blame.
        std::function<void()> linkCut;
    };

    explicit DownloadEngine(DownloadEngineSettings settings, Clock& clock, QObject* parent = nullptr);
    ~DownloadEngine() override;

    DownloadEngine(const DownloadEngine&) = delete;
    DownloadEngine& operator=(const DownloadEngine&) = delete;

    // Published state.
    [[nodiscard]] const QList<Torrent>& torrents() const { return m_torrents; }
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] bool isStarting() const { return m_isStarting; }
    /// A stop asked the daemon in use to end and it has not ended yet.
    [[nodiscard]] bool isStopping() const { return m_stopsUnderWay > 0; }
    /// The last stop's daemon outlived it, killed included; a start forgets it.
    [[nodiscard]] bool stopFailed() const { return m_stopFailed; }
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] bool isDisconnected() const { return m_isDisconnected; }
    [[nodiscard]] std::optional<QString> lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] int activePort() const { return m_activePort; }
    /// The peer port of the daemon in use (0 when unknown): the setting's, or the next free one.
    [[nodiscard]] int activePeerPort() const { return m_activePeerPort; }
    /// The daemon in use could not open its peer port: another program holds it, and no peer can
    /// reach us.
    [[nodiscard]] bool peerPortTaken() const { return m_peerPortTaken; }
    [[nodiscard]] int downloadLimitKBps() const { return m_downloadLimitKBps; }
    [[nodiscard]] int uploadLimitKBps() const { return m_uploadLimitKBps; }
    [[nodiscard]] double seedRatioLimit() const { return m_seedRatioLimit; }
    [[nodiscard]] bool seedRatioEnabled() const { return m_seedRatioEnabled; }
    /// Whether the daemon applies its download limit: the speed profile switches it off at each
    /// start, leaving the value stored.
    [[nodiscard]] bool downloadLimitOn() const { return m_downloadLimitOn; }
    [[nodiscard]] bool uploadLimitOn() const { return m_uploadLimitOn; }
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
    /// Stops the watchdog, the polling and the daemon in use, launched or adopted; `isStopping` until
    /// it has ended.
    void stop();
    /// The quit rule: the daemon keeps running while a transfer is incomplete or seeding.
    void shutdownIfIdle();
    /// Stops, waits 2 s and starts again (an adopted daemon is adopted again); tells the user when
    /// the daemon is back.
    QCoro::Task<> restartEngine();
    /// One pass of the poll: reads every transfer and publishes the list.
    QCoro::Task<> refresh();
    /// Reads the daemon's speed limits and seed ratio.
    QCoro::Task<> refreshSession();

    /// Where downloads go by default: the film or series folder when writable, else ~/Downloads.
    [[nodiscard]] QString defaultDestination(MediaKind kind) const;

    void setNotifier(Notify notify) { m_notify = std::move(notify); }
    /// Where to find the daemon executable (tests replace it).
    void setDaemonLocator(DaemonLocator locator);
    /// The daemon program this engine would run; none when no such program is installed. Looks on
    /// disk each time.
    [[nodiscard]] std::optional<QString> locateDaemon() const { return m_daemonLocator(); }
    /// Whether the daemon program was there at the last look. A start looks; a new locator, the end
    /// of the running state and an error have the next read look again. Screens read it at every
    /// poll: it costs no look on disk.
    [[nodiscard]] bool daemonFound() const;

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
    /// The most files kept of one transfer: a video's torrent has a few hundred at most, and the
    /// library's protection and the completion read every one of them at each pass.
    static constexpr qsizetype FilesKept = 10'000;
    /// The file lists of transfers, by id.
    using FileLists = QHash<qint64, QList<TorrentFile>>;
    /// The files of one "torrent-get" entry asking "files" and "fileStats", paired by position: the
    /// first `FilesKept` of them.
    [[nodiscard]] static QList<TorrentFile> filesOf(const QJsonObject& entry);
    /// The file lists of a "torrent-get" reply's transfers, by id; entries without an integer "id"
    /// are left out.
    [[nodiscard]] static FileLists fileListsOf(const QJsonObject& reply);
    /// The transfer named by an add reply ("torrent-added", else "torrent-duplicate").
    [[nodiscard]] static std::optional<AddedTransfer> addedTransfer(const QJsonObject& reply);

    // Polling (the refresh cycle).
    /// Where the info hashes of the transfers already reported complete are kept between runs.
    struct CompletionRecord
    {
        std::function<QSet<QString>()> load;
        std::function<void(const QSet<QString>&)> save;
    };
    /// Called once in a transfer's life when it is seen complete, with its file list loaded; again
    /// only after it fell below 100 % or left the engine's list.
    void setOnCompletion(CompletionHandler handler) { m_onCompletion = std::move(handler); }
    /// The hashes reported in earlier runs, read when first needed: those transfers are not reported
    /// again. Not at once: the launch sets the record while the library's first load holds the
    /// database.
    void setCompletionRecord(CompletionRecord record);
    [[nodiscard]] const QSet<QString>& reportedHashes() const;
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
    /// What the daemon holds: the library must not rename, move or trash it.
    [[nodiscard]] HeldFiles heldFiles() const;
    /// Where the daemon writes the transfer: the entry of its download folder named after it, as
    /// the daemon cleans the name; nothing for a name the daemon refuses.
    [[nodiscard]] static std::optional<QString> transferRoot(const Torrent& torrent);
    /// Transfers downloading or seeding below 100 %.
    [[nodiscard]] int activeCount() const;
    /// Decimal units with their French abbreviations ("5,5 Go").
    [[nodiscard]] static QString frenchFileSize(qint64 bytes);
    /// A transfer rate in multiples of 1024 with the same abbreviations, then "/s" ("1,5 Mo/s").
    [[nodiscard]] static QString frenchRate(qint64 bytesPerSecond);
    void setLibraryFilenames(LibraryFilenames source) { m_libraryFilenames = std::move(source); }
    [[nodiscard]] QSet<QString> libraryFilenames() const { return m_libraryFilenames(); }
    /// Records that the user paused or resumed a transfer: the refresh cycle never starts one the
    /// user paused.
    void setPausedByUser(const QString& hash, bool paused);
    [[nodiscard]] const QSet<QString>& pausedByUser() const { return m_pausedByUser; }
    [[nodiscard]] static QSet<QString> loadPausedByUser();
    static void savePausedByUser(const QSet<QString>& hashes);

    // Transfer commands.
    /// Sends one per-transfer method ("torrent-stop", "torrent-start", "torrent-verify",
    /// "queue-move-top", "-up", "-down", "-bottom") and refreshes; a pause or a resume is the user's.
    QCoro::Task<> simple(QString method, Torrent torrent);
    /// The method of a play/pause control: "torrent-stop" unless the transfer is stopped.
    [[nodiscard]] static QString pauseToggle(const Torrent& torrent);
    /// Takes the transfer out of the daemon, with its downloaded files when asked, unless they are a
    /// library file (`seedsLibraryFile`).
    QCoro::Task<> remove(Torrent torrent, bool deletingData);
    /// The transfer seeds a file of the user's library: a rescue, or named as a library file.
    [[nodiscard]] bool seedsLibraryFile(const Torrent& torrent) const
    {
        return seedsLibraryFile(torrent, m_libraryFilenames());
    }
    /// The same over the library's file names the caller keeps (they change with the library).
    [[nodiscard]] bool seedsLibraryFile(const Torrent& torrent, const QSet<QString>& libraryFilenames) const
    {
        return isRescue(torrent) || libraryFilenames.contains(torrent.name);
    }

    /// Share of everything incomplete already received, 0 to 1; nothing when no transfer is
    /// incomplete. The Dock ring shows it.
    [[nodiscard]] std::optional<double> dockProgress() const { return m_dockProgress; }

    // Seeding library files again.
    /// Adds the release paused into `destination` to learn where it expects its video file.
    QCoro::Task<std::optional<TorrentLayout>> inspect(ReleaseResult release, QString destination);
    /// After the library file was moved to the layout's place: verify, mark as a rescue, label.
    QCoro::Task<> finishAdoption(TorrentLayout layout, ReleaseResult release);
    /// Takes an inspected transfer out of the daemon; never deletes a file.
    QCoro::Task<> cancelAdoption(TorrentLayout layout);
    /// Adds the release paused over the library file where it lies and has its data verified.
    QCoro::Task<bool> adoptForSeeding(ReleaseResult release, QString localFile);
    /// Starts the rescue transfers whose file was confirmed whole, drops those it was not.
    QCoro::Task<> settleRescues();
    /// Takes every rescue transfer out of the daemon, keeping the library files.
    QCoro::Task<> releaseRescues();

    /// The daemon's test of the peer port, at most every 900 s unless forced.
    QCoro::Task<> testPeerPort(bool force);
    /// Whether the default route goes through a tunnel (tests replace it).
    void setTunnelProbe(std::function<bool()> probe) { m_tunnelProbe = std::move(probe); }
    /// Where the tracker-health check reports the sources of failing and working transfers.
    void setSourceReports(SourceReports reports) { m_sourceReports = std::move(reports); }

Q_SIGNALS:
    void torrentsChanged();
    void isRunningChanged();
    void isStartingChanged();
    void isStoppingChanged();
    void isBusyChanged();
    void isDisconnectedChanged();
    void daemonFoundChanged();
    void lastErrorChanged();
    void activePortChanged();
    void peerPortChanged();
    void sessionValuesChanged();
    void labelsChanged();
    void rescuedHashesChanged();
    void trackerHealthChanged();
    void networkChecksChanged();
    void dockProgressChanged();

private:
    [[nodiscard]] static QString frenchByteCount(qint64 bytes, double unitSize);

    // Start and launch.
    QCoro::Task<bool> mayAdopt(EngineState state);
    /// Our daemon answering on `port`, when it may be adopted.
    QCoro::Task<std::optional<EngineState>> adoptableOn(int port);
    QCoro::Task<> retire(EngineState state);
    /// Whether it ended, killed if it lingered.
    QCoro::Task<bool> waitForEnd(ProcessHandle daemon);
    QCoro::Task<> waitForStoppingDaemons();
    QCoro::Task<> adoptRecorded(EngineState state);
    QCoro::Task<> scanPorts(QString daemon);
    QCoro::Task<> adoptAnswering(EngineState state);
    QCoro::Task<> launch(QString daemon, int port);
    QCoro::Task<bool> waitForAnswer();
    QCoro::Task<> beginRunning(bool refreshFirst);
    QCoro::Task<bool> probe();
    std::optional<EngineState> consolidateEngines();
    [[nodiscard]] QStringList daemonArguments(int port, int peerPort) const;
    [[nodiscard]] int choosePeerPort() const;
    void checkPeerPort();
    void onDaemonFinished(DetachedProcess* process, int exitCode);
    void halt();
    void letDaemonGo();
    std::optional<ProcessHandle> endDaemonInUse();
    QCoro::Task<> watchStop(ProcessHandle daemon);
    [[nodiscard]] bool daemonIsAlive();

    // Polling and the watchdog.
    void beginPolling();
    void cancelPolling();
    QCoro::Task<> pollLoop(int generation);
    void failedPass(const RPCError& error);

    // Reading the poll's snapshot.
    using Snapshot = Result<std::optional<QList<Torrent>>, RPCError>;
    /// The transfers in queue order, none when the reply holds no list. A transfer whose name or
    /// error text passes the reply cap by itself is read without them from then on, and logged.
    QCoro::Task<Snapshot> readSnapshot();
    QCoro::Task<Snapshot> readAroundOversized();
    /// A transfer read without its name and error text, and whether the daemon says it is in error.
    struct TransferWithoutTexts
    {
        Torrent torrent;
        bool inError = false;
    };
    [[nodiscard]] static std::optional<TransferWithoutTexts> decodeWithoutTexts(const QJsonObject& entry);
    [[nodiscard]] static std::optional<QList<TransferWithoutTexts>> snapshotWithoutTexts(const QJsonObject& reply);
    /// A transfer's two unbounded fields.
    struct TransferTexts
    {
        QString name;
        std::optional<QString> error;
    };
    using TextsById = QHash<qint64, TransferTexts>;
    [[nodiscard]] static TextsById textsOf(const QJsonObject& reply);
    /// The texts read, and the transfers whose texts alone pass the cap.
    struct TextsRead
    {
        TextsById texts;
        QList<qint64> oversized;
    };
    /// The texts of these transfers, asked again in halves when a reply passes the cap.
    QCoro::Task<Result<TextsRead, RPCError>> transferTexts(QList<qint64> ids);
    /// A transfer read without its texts from now on: what fitted of them when it was found.
    struct OversizedTransfer
    {
        QString hash; ///< ids are the daemon's: the same id may name another transfer later
        TransferTexts texts;
    };
    QCoro::Task<> noteOversized(qint64 id, QString hash);
    void forgetOversizedGone(const QList<TransferWithoutTexts>& transfers);
    [[nodiscard]] QList<Torrent> withTexts(const QList<TransferWithoutTexts>& transfers, const TextsById& texts) const;
    /// The daemon is gone: the running state ends (the watchdog brings it back when meant to run).
    void noteDaemonGone(const RPCError& error);
    QCoro::Task<> checkRunningDaemon();
    QCoro::Task<> retryParkedOnce();
    QCoro::Task<> onePass();
    struct EndOfPass;
    void wakePassWaiters();
    void reportCompletions(const QList<Torrent>& torrents);
    /// What a transfer was when its file list was read.
    struct FileListStamp
    {
        QString name;
        qint64 totalBytes = 0;
        bool complete = false; ///< read again at completion: its files' counts are then final
        bool operator==(const FileListStamp&) const = default;
    };
    /// Reads the file lists of the transfers whose list is missing or out of date, in one call.
    QCoro::Task<> loadMissingFiles(QList<Torrent> torrents);
    /// The file lists of these transfers, read on the thread pool; none when the daemon fails. A
    /// reply over the cap is asked again in halves, so that a transfer of too many files gets an
    /// empty list and the others of its call keep theirs.
    QCoro::Task<std::optional<FileLists>> fileLists(QList<qint64> ids);
    /// Whether the transfer's file list was read as it now is, whole.
    [[nodiscard]] bool hasWholeFileList(const Torrent& torrent) const;
    void forgetIncomplete(const QList<Torrent>& torrents);
    /// The transfer left the engine's list: a later one of the same hash is reported again.
    void forgetCompletion(const QString& hash);
    void setReportedHashes(QSet<QString> hashes);
    void resolveMissingArtworkLater();
    QCoro::Task<> resolveMissingArtwork();
    /// Held transfers wait for the user or for their date: no background step starts them.
    [[nodiscard]] bool isHeld(const Torrent& torrent) const;
    void forgetPausesOfGone(const QList<Torrent>& torrents);
    /// A pause of the user's the daemon may yet drop: one sent while the transfer is checked.
    struct PauseWatch
    {
        qint64 id = 0;
        quint64 afterPass = 0; ///< only the lists of later passes were asked for after the pause
        bool checked = false; ///< seen checked since the pause (or checked when paused)
        bool stoppedAfterCheck = false; ///< seen stopped once since the check
    };
    using PauseWatches = QHash<QString, PauseWatch>;
    void watchPause(const Torrent& torrent);
    QCoro::Task<> restoreDroppedPauses(QList<Torrent> torrents);
    /// A start asked by this engine ends the watch of those transfers' pauses.
    void forgetPauseWatches(const QJsonArray& startedIDs);

    // Speed profile and session values.
    QCoro::Task<> applySpeedProfile();
    [[nodiscard]] int cacheSizeMB() const;
    [[nodiscard]] int peerPort() const;
    [[nodiscard]] int peerPortInUse() const;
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

    // Upkeep steps of the refresh pass.
    QCoro::Task<> upkeep(QList<Torrent> torrents, QSet<QString> datesKnown);
    void updateDockProgress();
    QCoro::Task<> clearFinishedIfNeeded();
    [[nodiscard]] bool isFromPublicSource(const Torrent& torrent) const;
    QCoro::Task<> reparerLesDonneesCorrompues(QList<Torrent> torrents);
    QCoro::Task<> surveillerLEcriture(QList<Torrent> torrents);
    void judgeWriteWindow(qint64 received, qint64 validated);
    QCoro::Task<> reordonnerParSante(QList<Torrent> torrents);
    QCoro::Task<> reorder(SwarmGroups groups, QList<Torrent> incomplete);
    QCoro::Task<> finishRestarts(QList<Torrent> torrents);
    QCoro::Task<> yieldVerificationToDownloads(QList<Torrent> torrents);
    QCoro::Task<> discardFailedRescues();
    void setRescued(const QString& hash, bool rescued);
    /// Puts `hash` in or out of `hashes`; whether that changed anything.
    static bool setMembership(QSet<QString>& hashes, const QString& hash, bool member);
    QCoro::Task<> refreshTrackerHealth(QList<Torrent> torrents);
    QHash<QString, QString> carriedProblems(const QList<Torrent>& torrents) const;
    std::optional<RatioAlert> readTrackerReplies(const QJsonArray& entries, QHash<QString, QString>& problems);
    void reportSources(const QHash<QString, QString>& problems, const QList<Torrent>& torrents);
    void publishTrackerHealth(QHash<QString, QString> problems, std::optional<RatioAlert> alert);
    void signalerLiaisonCoupee();
    [[nodiscard]] bool isParked(const Torrent& torrent) const;
    QCoro::Task<> parkHopelessTorrents(QHash<QString, QString> problems, QList<Torrent> stalled);
    QCoro::Task<> revivePromisingTorrents(QHash<QString, QString> problems, QList<Torrent> stalled);
    /// What sets one port test apart: how long after its last request it is due again, where that
    /// time is kept, and how its answer is published (whether anything published changed).
    struct PortTest
    {
        std::chrono::milliseconds interval;
        std::optional<std::chrono::milliseconds> DownloadEngine::*lastRequest;
        bool (DownloadEngine::*publish)(std::optional<bool> answer);
    };
    static const PortTest ListeningPortTest;
    static const PortTest PeerPortTest;
    /// Sends "port-test" when the test is due (at once when forced) and publishes the answer.
    QCoro::Task<> runPortTest(PortTest test, bool force);
    bool publishListeningPort(std::optional<bool> answer);
    bool publishPeerPort(std::optional<bool> answer);
    /// Whether a background step may start the transfer: not paused by the user, not waiting for
    /// its date, not a rescue transfer (it would write into the library file), not parked.
    [[nodiscard]] bool mayStartInBackground(const Torrent& torrent) const;
    [[nodiscard]] bool isRescue(const Torrent& torrent) const { return m_rescuedHashes.contains(torrent.hash); }

    // Requests about transfers.
    /// `method` with "ids" and the other `arguments`.
    QCoro::Task<TransmissionRPC::Reply> command(QString method, QJsonArray ids, QJsonObject arguments = {});
    /// "torrent-get" of `fields` for `ids`: the reply's "torrents", nothing when the call fails or
    /// the list is missing.
    QCoro::Task<std::optional<QJsonArray>> transferFields(QJsonArray ids, QJsonArray fields);
    [[nodiscard]] static QJsonArray idsOf(const QList<Torrent>& torrents);
    [[nodiscard]] static QJsonArray idsOf(qint64 id);
    /// The arguments of "torrent-remove" beside its ids.
    [[nodiscard]] static QJsonObject removal(bool deletingData);
    /// "torrent-add" of the release's link into `folder`.
    QCoro::Task<TransmissionRPC::Reply> requestAdd(ReleaseResult release, QString folder, bool paused);
    void setDockProgress(std::optional<double> progress);
    void setTorrents(QList<Torrent> torrents);
    void setRunning(bool running);
    void setStarting(bool starting);
    void setBusy(bool busy);
    void setDisconnected(bool disconnected);
    void setLastError(std::optional<QString> error);
    void setActivePort(int port);
    void setActivePeerPort(int port);
    void setPeerPortTaken(bool taken);
    void setDaemonFound(bool found);
    /// The next read of `daemonFound` looks on disk again.
    void lookForDaemonAgain();

    DownloadEngineSettings m_settings;
    Clock& m_clock;
    TransmissionRPC m_rpc;
    DaemonLocator m_daemonLocator = &DownloadEngine::daemonPath;
    /// Unknown until read, or looked for at a start.
    mutable std::optional<bool> m_daemonFound;
    Notify m_notify;

    QList<Torrent> m_torrents;
    bool m_isRunning = false;
    bool m_isStarting = false;
    bool m_isBusy = false;
    bool m_isDisconnected = false;
    std::optional<QString> m_lastError;
    int m_activePort = 0;
    int m_activePeerPort = 0;
    bool m_peerPortTaken = false;
    int m_downloadLimitKBps = 0;
    int m_uploadLimitKBps = 0;
    double m_seedRatioLimit = 2.0;
    bool m_seedRatioEnabled = false;
    bool m_downloadLimitOn = false;
    bool m_uploadLimitOn = false;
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
    /// The daemon this engine adopted instead (m_daemon stays empty).
    std::optional<pid_t> m_adoptedPid;
    int m_stopsUnderWay = 0;
    bool m_stopFailed = false;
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
    QSet<QString> m_completedHashes; ///< seen complete in this run
    QHash<QString, QDateTime> m_completedAt;
    /// Reported complete, in this run or an earlier one; read from the record when first needed.
    mutable std::optional<QSet<QString>> m_reportedHashes;
    QHash<qint64, FileListStamp> m_fileListStamps; ///< by transfer id
    QHash<qint64, OversizedTransfer> m_oversized; ///< by transfer id
    CompletionRecord m_completionRecord;
    QSet<QString> m_artworkAttempted;
    bool m_artworkRunning = false;
    CompletionHandler m_onCompletion;
    ArtworkResolver m_artworkResolver;
    LibraryFilenames m_libraryFilenames = [] { return QSet<QString>(); };
    QSet<QString> m_pausedByUser;
    PauseWatches m_pauseWatches;
    std::optional<double> m_dockProgress;

    // Disk write watch and repair.
    std::optional<WriteMarker> m_repereEcriture;
    int m_fenetresSansEcriture = 0;
    QSet<QString> m_verificationsTentees;
    // Queue reordering (monotonic time of the last one carried out).
    std::optional<std::chrono::milliseconds> m_dernierRangement;
    QSet<QString> m_awaitingRestart; ///< starved transfers restarted by the last reordering
    // Tracker health.
    std::optional<std::chrono::milliseconds> m_lastTrackerProbe;
    QHash<QString, int> m_announceStrikes;
    int m_outageStrikes = 0;
    int m_redemarragesInfructueux = 0;
    std::optional<std::chrono::milliseconds> m_lastEngineRestart;
    SourceReports m_sourceReports;
    // Port tests.
    std::optional<std::chrono::milliseconds> m_lastListeningTest;
    std::optional<std::chrono::milliseconds> m_lastPeerPortTest;
    std::function<bool()> m_tunnelProbe = &DownloadEngine::defaultRouteIsTunnel;
};
