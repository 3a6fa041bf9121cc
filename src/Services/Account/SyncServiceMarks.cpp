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

const QString ProgressTable = u"vimbo_progress"_s;
const QString UserDataTable = u"vimbo_user_data"_s;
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

Result<Pulled<ProgressCandidate, PlaybackProgress>, AccountError> pulledProgress(
    const QByteArray& answer, const LibraryStore::RemoteBasis& basis, const SyncKeys& keys)
{
    const SyncLibrary library(basis.items, basis.heldProgress);
    Result<QList<ProgressCandidate>, AccountError> candidates = SyncMerge::progressCandidates(answer, library, keys);
    if (!candidates)
        return candidates.error();
    QList<PlaybackProgress> records
        = SyncMerge::toApply<PlaybackProgress>(*candidates, [&library](const ProgressCandidate& candidate) {
              return library.progress(candidate.mediaID, candidate.fileID);
          });
    QList<LibraryItem> items = LibraryStore::withProgress(basis.items, records);
    return Pulled<ProgressCandidate, PlaybackProgress> { std::move(candidates).value(), std::move(records),
        std::move(items) };
}

Result<Pulled<UserDataCandidate, UserData>, AccountError> pulledUserData(
    const QByteArray& answer, const LibraryStore::RemoteBasis& basis, const SyncKeys& keys)
{
    const SyncLibrary library(basis.items);
    Result<QList<UserDataCandidate>, AccountError> candidates = SyncMerge::userDataCandidates(answer, library, keys);
    if (!candidates)
        return candidates.error();
    QList<UserData> records = SyncMerge::toApply<UserData>(*candidates, [&library](const UserDataCandidate& candidate) {
        const LibraryItem* item = library.item(candidate.mediaID);
        return item ? std::optional(item->userData) : std::nullopt;
    });
    QList<LibraryItem> items = LibraryStore::withUserData(basis.items, records);
    return Pulled<UserDataCandidate, UserData> { std::move(candidates).value(), std::move(records), std::move(items) };
}

} // namespace

SyncService::Step SyncService::pushProgress(const Run& run)
{
    const QPointer self(this);
    QFuture<QList<ProgressRow>> building
        = Background::run([items = m_store.items(), keys = run.keys, userID = run.access.session.userID,
                              now = m_clock.now()] { return SyncMerge::progressRows(items, keys, userID, now); });
    QList<ProgressRow> rows = co_await building;
    if (!self)
        co_return SyncServiceMarksGone;
    auto uploading = upload(run, std::move(rows), ProgressTable);
    co_return co_await uploading;
}

// What was merged on the thread pool is taken as it is while the library has not changed since;
// else the rows are merged again into the records as they stand.
SyncService::Step SyncService::pullProgress(const Run& run)
{
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(ProgressTable, SyncServiceMarksEveryRow, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!answer)
        co_return answer.error();
    const LibraryStore::RemoteBasis basis = m_store.remoteBasis();
    QFuture<Result<Pulled<ProgressCandidate, PlaybackProgress>, AccountError>> sorting
        = Background::run([answer = *answer, basis, keys = run.keys] { return pulledProgress(answer, basis, keys); });
    Result<Pulled<ProgressCandidate, PlaybackProgress>, AccountError> pulled = co_await sorting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!pulled)
        co_return pulled.error();
    auto applying = m_store.unchangedSince(basis)
        ? m_store.applyRemoteProgress(std::move(pulled->records), std::move(pulled->items))
        : m_store.applyRemoteProgress(
            SyncMerge::toApply<PlaybackProgress>(pulled->candidates, [this](const ProgressCandidate& candidate) {
                return m_store.currentProgress(candidate.mediaID, candidate.fileID);
            }));
    co_await applying;
    co_return Done {};
}

SyncService::Step SyncService::pushUserData(const Run& run)
{
    const QPointer self(this);
    QFuture<QList<UserDataRow>> building
        = Background::run([items = m_store.items(), keys = run.keys, userID = run.access.session.userID,
                              now = m_clock.now()] { return SyncMerge::userDataRows(items, keys, userID, now); });
    QList<UserDataRow> rows = co_await building;
    if (!self)
        co_return SyncServiceMarksGone;
    auto uploading = upload(run, std::move(rows), UserDataTable);
    co_return co_await uploading;
}

SyncService::Step SyncService::pullUserData(const Run& run)
{
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(UserDataTable, SyncServiceMarksEveryRow, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!answer)
        co_return answer.error();
    const LibraryStore::RemoteBasis basis = m_store.remoteBasis();
    QFuture<Result<Pulled<UserDataCandidate, UserData>, AccountError>> sorting
        = Background::run([answer = *answer, basis, keys = run.keys] { return pulledUserData(answer, basis, keys); });
    Result<Pulled<UserDataCandidate, UserData>, AccountError> pulled = co_await sorting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!pulled)
        co_return pulled.error();
    auto applying = m_store.unchangedSince(basis)
        ? m_store.applyRemoteUserData(std::move(pulled->records), std::move(pulled->items))
        : m_store.applyRemoteUserData(
            SyncMerge::toApply<UserData>(pulled->candidates, [this](const UserDataCandidate& candidate) {
                const qsizetype row = m_store.indexOfMedia(candidate.mediaID);
                return row < 0 ? std::nullopt : std::optional(m_store.items().at(row).userData);
            }));
    co_await applying;
    co_return Done {};
}
