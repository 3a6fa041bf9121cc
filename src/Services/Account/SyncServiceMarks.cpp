// The sync of playback progress and of the user's marks. Rows are built, read and sorted out on the
// thread pool from a copy of the library; what is applied is merged into the records as they stand
// when it is applied, so that a change made during the run is kept when it is the newer.
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/SyncUpload.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const SupabaseClient::Query SyncServiceMarksEveryRow { { u"select"_s, u"*"_s } };
// The service went, or another account signed in, while the run waited: it ends there.
const AccountError SyncServiceMarksGone = AccountError::notSignedIn();

/// A pull's answer worked out on the thread pool: the rows that land on the library and are newer
/// than its records, those records merged, and the list with them, as the library stood.
template <typename Candidate, typename Record> struct Pulled
{
    QList<Candidate> candidates;
    QList<Record> records;
    QList<LibraryItem> items;
};

/// Playback progress: a row per file, merged against the progress a title's file has now.
struct ProgressMarks
{
    using Candidate = ProgressCandidate;
    using Record = PlaybackProgress;
    static inline const QString Table = u"vimbo_progress"_s;

    /// What the player reported and the store holds back from its list goes too.
    static QList<ProgressRow> rows(
        const LibraryStore::RemoteBasis& basis, const SyncKeys& keys, const QString& userID, const QDateTime& now)
    {
        return SyncMerge::progressRows(withHeld(basis), keys, userID, now);
    }

    static QList<LibraryItem> withHeld(const LibraryStore::RemoteBasis& basis)
    {
        return LibraryStore::withProgress(basis.items, basis.heldProgress.values());
    }

    static Result<Pulled<Candidate, Record>, AccountError> pulled(
        const QByteArray& answer, const LibraryStore::RemoteBasis& basis, const SyncKeys& keys)
    {
        const SyncLibrary library(basis.items, basis.heldProgress, basis.progressResets);
        Result<QList<Candidate>, AccountError> candidates = SyncMerge::progressCandidates(answer, library, keys);
        if (!candidates)
            return candidates.error();
        QList<Record> records = SyncMerge::toApply<Record>(*candidates,
            [&library](const Candidate& candidate) { return library.progress(candidate.mediaID, candidate.fileID); });
        QList<LibraryItem> items = LibraryStore::withProgress(basis.items, records);
        return Pulled<Candidate, Record> { std::move(candidates).value(), std::move(records), std::move(items) };
    }

    static std::optional<Record> current(const LibraryStore& store, const Candidate& candidate)
    {
        // Identified anew since the run read the library, the title is no longer the one the row is for.
        const qsizetype row = store.indexOfMedia(candidate.mediaID);
        if (row < 0)
            return std::nullopt;
        if (SyncKeys::keyOf(store.items().at(row).media) != candidate.row.mediaKey)
            return std::nullopt;
        // Reset here since the run read the library.
        const auto reset = store.progressResets().constFind(candidate.mediaID);
        if (reset != store.progressResets().cend()
            && ProgressReset { candidate.mediaID, *reset }.covers(candidate.row.updatedAt))
            return std::nullopt;
        return store.currentProgress(candidate.mediaID, candidate.fileID);
    }

    static QCoro::Task<> apply(
        LibraryStore& store, QList<Record> records, std::optional<QList<LibraryItem>> items = std::nullopt)
    {
        return store.applyRemoteProgress(std::move(records), std::move(items));
    }
};

/// The progress of films' parts from the second on, in their own table, each landing on its part.
struct PartProgressMarks : ProgressMarks
{
    static inline const QString Table = u"vimbo_progress_parts"_s;

    static QList<ProgressRow> rows(
        const LibraryStore::RemoteBasis& basis, const SyncKeys& keys, const QString& userID, const QDateTime& now)
    {
        return SyncMerge::laterPartRows(withHeld(basis), keys, userID, now);
    }
};

/// The user's marks on a title (seen, favourite, rating…).
struct UserDataMarks
{
    using Candidate = UserDataCandidate;
    using Record = UserData;
    static inline const QString Table = u"vimbo_user_data"_s;

    static QList<UserDataRow> rows(
        const LibraryStore::RemoteBasis& basis, const SyncKeys& keys, const QString& userID, const QDateTime& now)
    {
        return SyncMerge::userDataRows(basis.items, keys, userID, now);
    }

    static Result<Pulled<Candidate, Record>, AccountError> pulled(
        const QByteArray& answer, const LibraryStore::RemoteBasis& basis, const SyncKeys& keys)
    {
        const SyncLibrary library(basis.items);
        Result<QList<Candidate>, AccountError> candidates = SyncMerge::userDataCandidates(answer, library, keys);
        if (!candidates)
            return candidates.error();
        QList<Record> records = SyncMerge::toApply<Record>(*candidates, [&library](const Candidate& candidate) {
            const LibraryItem* item = library.item(candidate.mediaID);
            return item ? std::optional(item->userData) : std::nullopt;
        });
        QList<LibraryItem> items = LibraryStore::withUserData(basis.items, records);
        return Pulled<Candidate, Record> { std::move(candidates).value(), std::move(records), std::move(items) };
    }

    static std::optional<Record> current(const LibraryStore& store, const Candidate& candidate)
    {
        const qsizetype row = store.indexOfMedia(candidate.mediaID);
        return row < 0 ? std::nullopt : std::optional(store.items().at(row).userData);
    }

    static QCoro::Task<> apply(
        LibraryStore& store, QList<Record> records, std::optional<QList<LibraryItem>> items = std::nullopt)
    {
        return store.applyRemoteUserData(std::move(records), std::move(items));
    }
};

} // namespace

template <typename Marks> SyncService::Step SyncService::pushMarks(const Run& run)
{
    const QPointer self(this);
    auto building = Background::run([basis = m_store.remoteBasis(), keys = run.keys, userID = run.access.session.userID,
                                        now = m_clock.now()] { return Marks::rows(basis, keys, userID, now); });
    auto rows = co_await building;
    if (!self)
        co_return SyncServiceMarksGone;
    auto uploading = upload(run, std::move(rows), Marks::Table);
    co_return co_await uploading;
}

// What was merged on the thread pool is taken as it is while the library has not changed since;
// else the rows are merged again into the records as they stand.
template <typename Marks> SyncService::Step SyncService::pullMarks(const Run& run)
{
    using Record = typename Marks::Record;
    using Candidate = typename Marks::Candidate;
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(Marks::Table, SyncServiceMarksEveryRow, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!answer)
        co_return answer.error();
    const LibraryStore::RemoteBasis basis = m_store.remoteBasis();
    auto sorting
        = OutsideReading::run([answer = *answer, basis, keys = run.keys] { return Marks::pulled(answer, basis, keys); },
            OutsideReading::Lane::shared, PullAllowance);
    std::optional<Result<Pulled<Candidate, Record>, AccountError>> sorted = co_await sorting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!sorted)
        co_return AccountError::overBudget();
    Result<Pulled<Candidate, Record>, AccountError>& pulled = *sorted;
    if (!pulled)
        co_return pulled.error();
    auto applying = m_store.unchangedSince(basis)
        ? Marks::apply(m_store, std::move(pulled->records), std::move(pulled->items))
        : Marks::apply(m_store, SyncMerge::toApply<Record>(pulled->candidates, [this](const Candidate& candidate) {
              return Marks::current(m_store, candidate);
          }));
    co_await applying;
    co_return Done {};
}

SyncService::Step SyncService::pushProgress(const Run& run) { return pushMarks<ProgressMarks>(run); }
SyncService::Step SyncService::pushUserData(const Run& run) { return pushMarks<UserDataMarks>(run); }
SyncService::Step SyncService::pullProgress(const Run& run) { return pullMarks<ProgressMarks>(run); }
SyncService::Step SyncService::pushPartProgress(const Run& run)
{
    return unlessPartsMissing(pushMarks<PartProgressMarks>(run));
}
SyncService::Step SyncService::pullPartProgress(const Run& run)
{
    return unlessPartsMissing(pullMarks<PartProgressMarks>(run));
}
SyncService::Step SyncService::pullUserData(const Run& run) { return pullMarks<UserDataMarks>(run); }
