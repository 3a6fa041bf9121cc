#pragma once

#include "Models/LibraryItem.h"
#include "Models/MediaCollection.h"
#include "Models/ProgressReset.h"
#include "Models/Result.h"
#include "Platform/OutsideReading.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SyncMerge.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <span>

class Clock;
class OneShot;

/// Keeps the signed-in account's progress, marks, collections and history in step between the
/// library database and the backend, both ways. A run sends everything local, then applies what
/// the backend holds, merged into the library as it stands when applied, then reloads the library;
/// at most one runs at a time and later callers join it. A run belongs to the account it started
/// for: once another is signed in (or none), it ends without writing anything more, here or on
/// the backend. Changes of the library ask for a run a few seconds after the first of a burst.
/// Tables are read, rows built and sorted out on the thread pool: a first sync brings tens of
/// thousands.
class SyncService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
    /// The last run's failure, for the screens; empty unless `state` is `failed`.
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged FINAL)
    /// When the last run completed; invalid before the first.
    Q_PROPERTY(QDateTime lastSync READ lastSyncValue NOTIFY lastSyncChanged FINAL)

public:
    enum class State { idle, syncing, failed };
    Q_ENUM(State)

    /// How long after the first change of a burst a run starts, at the latest: later changes of
    /// the burst never postpone it.
    static constexpr std::chrono::seconds Debounce { 4 };
    /// The same for the player's quiet progress reports, one a second while a film plays: each
    /// run sends the whole library, so they ask for one at most this often; any other change
    /// still gets its run within `Debounce`, the position where the player paused or closed among
    /// them.
    static constexpr std::chrono::seconds PlaybackDebounce { 60 };
    /// How long a quit waits at most for the changes not yet sent to reach the backend.
    static constexpr std::chrono::seconds QuitAllowance { 5 };
    /// History goes both ways in the newest this many events.
    static constexpr qint64 HistoryLimit = 2000;
    /// What reading and merging one pulled table may cost (a step a row and a record): the
    /// account's own rows, tens of thousands of them, merged with the whole library.
    static constexpr OutsideReading::Allowance PullAllowance { 4'000'000, std::chrono::seconds(10) };
    /// Keys of the database's key-value table.
    static inline const QString LastSyncKey = QStringLiteral("lastSyncDate");
    static inline const QString DeletedCollectionsKey = QStringLiteral("sync.deletedCollections");

    /// Reads the time of the last completed run from the store's database.
    SyncService(AccountService& account, LibraryStore& store, Clock& clock, QObject* parent = nullptr);
    ~SyncService() override;

    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] const std::optional<QDateTime>& lastSync() const { return m_lastSync; }

    /// While signed in: a run `Debounce` (or `PlaybackDebounce`) from now, unless one is asked for
    /// sooner already. One due while a run is under way follows that run.
    void scheduleSync(LibraryStore::UserDataChange change = LibraryStore::UserDataChange::mark);
    /// Runs now, or joins the run under way; returns when it has ended. Nothing while signed out. A
    /// run under way for the account signed in before is not joined: its end is awaited, then this
    /// account gets its own.
    [[nodiscard]] QCoro::Task<> sync();
    /// Tells the backend of the title's progress reset here, in the background: it drops the title's
    /// progress written until then (a backend without the table of resets: all of it). The next run
    /// tells it again, and every computer of the account forgets it too.
    void forgetProgress(const LibraryItem& item, const ProgressReset& reset);
    /// For the quit: while signed in, sends what changed here since the last run that sent it (the
    /// pushes of a run, not its pulls), and returns once sent, refused, or `QuitAllowance` after,
    /// whatever the backend does. Starts no run afterwards.
    void sendBeforeQuit();
    /// Remembers a collection the user deleted, so that the next run marks it deleted on the
    /// backend for every computer of the account.
    void rememberDeletion(const MediaCollection& collection);

Q_SIGNALS:
    void stateChanged();
    void lastSyncChanged();

private:
    using Step = QCoro::Task<Result<Done, AccountError>>;
    static inline const QString ResetsTable = QStringLiteral("vimbo_progress_resets");
    /// What one run holds: the account it runs for and its session, and the titles' keys.
    struct Run
    {
        AccountAccess access;
        SyncKeys keys;
        quint64 account = 0; ///< `m_accountChanges` when it began
    };

    [[nodiscard]] QDateTime lastSyncValue() const { return m_lastSync.value_or(QDateTime()); }
    void setState(State state, const QString& failure = {});
    void followAccount();
    /// Whether the run's account is still the one signed in, and the service still there.
    [[nodiscard]] bool current(const Run& run) const { return run.account == m_accountChanges; }
    [[nodiscard]] QCoro::Task<> runWhenDue(quint64 request, std::chrono::milliseconds due);
    [[nodiscard]] QCoro::Task<> performSync();
    [[nodiscard]] QCoro::Task<std::optional<Run>> begin(quint64 account);
    using StepOf = Step (SyncService::*)(const Run&);
    [[nodiscard]] Step runEach(const Run& run, std::span<const StepOf> steps);
    [[nodiscard]] Step runSteps(Run run);
    /// The pushes of a run, then, when they all went, the changes asked for until they began count
    /// as sent.
    [[nodiscard]] Step runPushes(const Run& run);
    [[nodiscard]] QCoro::Task<> sendUnsent(std::shared_ptr<OneShot> done);
    void ended(const Run& run, const Result<Done, AccountError>& outcome);
    void completed();
    [[nodiscard]] QCoro::Task<> tellReset(LibraryItem item, ProgressReset reset);
    /// Every progress row of the title on the backend, as a backend without resets has them go.
    [[nodiscard]] Step deleteProgress(AccountAccess access, QString key);

    // The steps, in the order a run takes them.
    [[nodiscard]] Step pushResets(const Run& run);
    [[nodiscard]] Step pushProgress(const Run& run);
    [[nodiscard]] Step pushPartProgress(const Run& run);
    [[nodiscard]] Step pushUserData(const Run& run);
    [[nodiscard]] Step pushCollections(const Run& run);
    [[nodiscard]] Step pushHistory(const Run& run);
    [[nodiscard]] Step pullResets(const Run& run);
    [[nodiscard]] Step takeResets(const Run& run);
    [[nodiscard]] Step pullProgress(const Run& run);
    [[nodiscard]] Step pullPartProgress(const Run& run);
    [[nodiscard]] Step pullUserData(const Run& run);
    [[nodiscard]] Step pullCollections(const Run& run);
    [[nodiscard]] Step pullHistory(const Run& run);
    [[nodiscard]] Step insertHistory(const Run& run, QList<HistoryEventRow> rows);
    /// The step's outcome, but a backend without the table of films' parts, or of resets, lets the
    /// run go on; the log says so once.
    [[nodiscard]] Step unlessMissing(Step step, bool SyncService::*told, const char* consequence);
    [[nodiscard]] Step unlessPartsMissing(Step step);
    [[nodiscard]] Step unlessResetsMissing(Step step);
    // The pushes and pulls of playback progress and of the user's marks, one way for both.
    template <typename Marks> [[nodiscard]] Step pushMarks(const Run& run);
    template <typename Marks> [[nodiscard]] Step pullMarks(const Run& run);
    /// Upserts the rows as the pushes do, while the run is still the signed-in account's.
    template <typename Row>
    [[nodiscard]] Step upload(const Run& run, QList<Row> rows, QString table, QStringList onConflict = {});

    // Deleted collections waiting for a run, with the account they belong to.
    [[nodiscard]] QJsonArray deletions() const;
    void keepDeletions(const QJsonArray& deletions);
    /// The backend has these tombstones now.
    void forgetDeletions(const QSet<QString>& collectionIDs);

    AccountService& m_account;
    LibraryStore& m_store;
    Clock& m_clock;
    State m_state = State::idle;
    QString m_failure;
    std::optional<QDateTime> m_lastSync;
    std::shared_ptr<QPromise<void>> m_pending; ///< the run under way
    quint64 m_pendingAccount = 0; ///< `m_accountChanges` when the run under way began
    quint64 m_debounceRequest = 0; ///< bumped by every earlier request and every run: only the last one's wait runs
    std::optional<std::chrono::milliseconds> m_dueAt; ///< when the run asked for comes, on the clock's monotonic time
    std::optional<QString> m_signedInUser; ///< the account signed in, as last seen
    bool m_partsMissingTold = false; ///< the log said once that the backend lacks the parts' table
    bool m_resetsMissingTold = false; ///< the same for the table of resets
    quint64 m_changes = 0; ///< bumped by every change asked to be sent while signed in
    quint64 m_sentChanges = 0; ///< `m_changes` when the pushes of the last run that sent them all began
    bool m_quitting = false; ///< the quit has begun: no run starts
    quint64 m_accountChanges = 0; ///< bumped whenever another account (or none) is signed in
};
