// The sync of progress resets: each title's last reset here goes up, and a later one made on
// another computer forgets here what it covers, before the progress of either way is sent or taken.
#include "Platform/OutsideReading.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/SyncUpload.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const SupabaseClient::Query SyncServiceResetsEveryRow { { u"select"_s, u"*"_s } };

} // namespace

SyncService::Step SyncService::pushResets(const Run& run)
{
    // The rows are built here on the calling thread, straight from the store's resets, whereas the
    // pull works them out on the thread pool from a copy.
    QList<ResetRow> rows = SyncMerge::resetRows(m_store.progressResets(), run.keys, run.access.session.userID);
    return unlessResetsMissing(upload(run, std::move(rows), ResetsTable));
}

SyncService::Step SyncService::pullResets(const Run& run)
{
    return unlessResetsMissing(takeResets(run));
}

// Reads the backend's resets, sorts out on the pool those to apply, then hands them to the store.
// As one coroutine, its whole outcome passes through the wrapper in pullResets.
SyncService::Step SyncService::takeResets(const Run& run)
{
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(ResetsTable, SyncServiceResetsEveryRow, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    // The wait may have outlived the service or the run's account. `self` is tested first because
    // `current` is a member call.
    if (!self || !current(run))
        co_return AccountError::notSignedIn();
    if (!answer)
        co_return answer.error();
    const LibraryStore::RemoteBasis basis = m_store.remoteBasis();
    auto sorting = OutsideReading::run(
        [answer = *answer, basis, keys = run.keys] {
            // The closure holds copies, so the pool does not touch the store.
            return SyncMerge::resetsToApply(answer, SyncLibrary(basis.items, {}, basis.progressResets), keys);
        },
        OutsideReading::Lane::shared, PullAllowance);
    std::optional<Result<QList<ProgressReset>, AccountError>> sorted = co_await sorting;
    if (!self || !current(run))
        co_return AccountError::notSignedIn();
    // Two layers: an empty optional means the work exceeded its allowance, while an error inside
    // comes from the merge.
    if (!sorted)
        co_return AccountError::overBudget();
    if (!*sorted)
        co_return sorted->error();
    auto applying = m_store.applyRemoteResets(std::move(*sorted).value());
    co_await applying;
    co_return Done {};
}
