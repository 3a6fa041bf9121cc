#pragma once

#include "Models/LibraryItem.h"
#include "Models/MediaCollection.h"
#include "Models/Result.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountService.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class LibraryStore;

/// Keeps the signed-in account's progress, marks, collections and history in step between the
/// library database and the backend, both ways. A run sends everything local, then applies what
/// the backend holds, then reloads the library; at most one runs at a time and later callers join
/// it. Changes of the library ask for a run a few seconds after the last of a burst.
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

    /// The two maps between titles and their portable keys, made at the start of each run.
    struct Keys
    {
        QHash<QString, LibraryItem> itemsByKey; ///< copies of the items as the run began
        QHash<QString, QString> keysByMediaID;
    };

    /// How long after the last change of a burst a run starts.
    static constexpr std::chrono::seconds Debounce { 4 };
    /// History goes both ways in the newest this many events.
    static constexpr qint64 HistoryLimit = 2000;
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

    /// While signed in: a run `Debounce` from now, in place of one asked for earlier.
    void scheduleSync();
    /// Runs now, or joins the run under way; returns when it has ended. Nothing while signed out.
    [[nodiscard]] QCoro::Task<> sync();
    /// Removes the title's progress from the backend, in the background.
    void forgetProgress(const LibraryItem& item);
    /// Remembers a collection the user deleted, so that the next run marks it deleted on the
    /// backend for every computer of the account.
    void rememberDeletion(const MediaCollection& collection);

    /// The portable keys of the store's current items.
    [[nodiscard]] Keys mediaKeys() const;

Q_SIGNALS:
    void stateChanged();
    void lastSyncChanged();

private:
    using Step = QCoro::Task<Result<Done, AccountError>>;

    [[nodiscard]] QDateTime lastSyncValue() const { return m_lastSync.value_or(QDateTime()); }
    void setState(State state, const QString& failure = {});
    [[nodiscard]] QCoro::Task<> debounced(quint64 request);
    [[nodiscard]] QCoro::Task<> performSync();
    [[nodiscard]] Step runSteps(AccountAccess access, Keys keys);
    void completed();
    [[nodiscard]] QCoro::Task<> removeProgress(LibraryItem item);

    // The steps, in the order a run takes them.
    [[nodiscard]] Step pushProgress(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pushUserData(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pushCollections(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pushHistory(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pullProgress(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pullUserData(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pullCollections(const AccountAccess& access, const Keys& keys);
    [[nodiscard]] Step pullHistory(const AccountAccess& access, const Keys& keys);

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
    quint64 m_debounceRequest = 0; ///< bumped by every request: only the last one's wait runs
};
