// The sync of playback progress and of the user's marks. Rows are built, read and sorted out on the
// thread pool from a copy of the library; what is applied is merged into the records as they stand
// when it is applied, so that a change made during the run is kept when it is the newer.
#include "Persistence/LibraryStore.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/SyncUpload.h"

#include <QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString ProgressTable = u"vimbo_progress"_s;
const QString UserDataTable = u"vimbo_user_data"_s;
const SupabaseClient::Query SyncServiceMarksEveryRow { { u"select"_s, u"*"_s } };
// The service went, or another account signed in, while the run waited: it ends there.
const AccountError SyncServiceMarksGone = AccountError::notSignedIn();

/// Records by key, in the order keys first came, each the last one given for its key.
template <typename Record> class LastOfEach
{
public:
    void put(const QString& key, Record record)
    {
        const auto place = m_places.constFind(key);
        if (place != m_places.cend()) {
            m_records[*place] = std::move(record);
            return;
        }
        m_places.insert(key, m_records.size());
        m_records.append(std::move(record));
    }
    [[nodiscard]] QList<Record> records() && { return std::move(m_records); }

private:
    QHash<QString, qsizetype> m_places;
    QList<Record> m_records;
};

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

SyncService::Step SyncService::pullProgress(const Run& run)
{
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(ProgressTable, SyncServiceMarksEveryRow, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!answer)
        co_return answer.error();
    QFuture<Result<QList<ProgressCandidate>, AccountError>> sorting
        = Background::run([answer = *answer, items = m_store.items(), keys = run.keys] {
              return SyncMerge::progressCandidates(answer, SyncLibrary(items), keys);
          });
    const Result<QList<ProgressCandidate>, AccountError> candidates = co_await sorting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!candidates)
        co_return candidates.error();
    auto applying = m_store.applyRemoteProgress(progressToApply(*candidates));
    co_await applying;
    co_return Done {};
}

// Of several rows landing on one file, the last one applied stays.
QList<PlaybackProgress> SyncService::progressToApply(const QList<ProgressCandidate>& candidates) const
{
    LastOfEach<PlaybackProgress> records;
    for (const ProgressCandidate& candidate : candidates) {
        const std::optional<PlaybackProgress> local = m_store.currentProgress(candidate.mediaID, candidate.fileID);
        if (local && SyncMerge::newer(candidate.row.updatedAt, local->lastPlayedAt))
            records.put(candidate.fileID, SyncMerge::merged(*local, candidate.row));
    }
    return std::move(records).records();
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
    QFuture<Result<QList<UserDataCandidate>, AccountError>> sorting
        = Background::run([answer = *answer, items = m_store.items(), keys = run.keys] {
              return SyncMerge::userDataCandidates(answer, SyncLibrary(items), keys);
          });
    const Result<QList<UserDataCandidate>, AccountError> candidates = co_await sorting;
    if (!self || !current(run))
        co_return SyncServiceMarksGone;
    if (!candidates)
        co_return candidates.error();
    auto applying = m_store.applyRemoteUserData(userDataToApply(*candidates));
    co_await applying;
    co_return Done {};
}

QList<UserData> SyncService::userDataToApply(const QList<UserDataCandidate>& candidates) const
{
    LastOfEach<UserData> records;
    for (const UserDataCandidate& candidate : candidates) {
        const qsizetype row = m_store.indexOfMedia(candidate.mediaID);
        if (row < 0)
            continue;
        const UserData& local = m_store.items().at(row).userData;
        if (SyncMerge::newer(candidate.row.updatedAt, local.updatedAt))
            records.put(candidate.mediaID, SyncMerge::merged(local, candidate.row));
    }
    return std::move(records).records();
}
