#pragma once

#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QStringList>

/// What the sheets that let the user choose files for the Trash do alike.
namespace SheetActions {

/// Puts `path` in or out of the user's `choice`; true when that changed it.
bool choose(QSet<QString>& choice, const QString& path, bool chosen);
/// The chosen paths in a stable order.
[[nodiscard]] QStringList sorted(const QSet<QString>& choice);

/// That banner: how many went and which stayed, subtitle files included, in the tone of the
/// outcome (success when all went, warning when some stayed, error when none went).
[[nodiscard]] BannerMessage trashBanner(const TrashOutcome& outcome);

/// A rescan asked for by the user, then `again` on the sheet when it is still open. Runs to its end
/// even when the sheet has closed meanwhile.
template <typename Sheet>
QCoro::Task<> rescanThen(QPointer<LibraryStore> store, QPointer<Sheet> sheet, QCoro::Task<> (Sheet::*again)())
{
    if (!store)
        co_return;
    auto rescan = store->scan(LibraryStore::ScanReason::automatic);
    co_await rescan;
    if (!sheet)
        co_return;
    auto next = (sheet.data()->*again)();
    co_await next;
}

/// Sends the files to the Trash through the store, with their subtitle files, sparing those a
/// download still uses, reports what happened in a banner, then rescans as `rescanThen`.
template <typename Sheet>
QCoro::Task<> trashThenRescan(
    QPointer<LibraryStore> store, QPointer<Sheet> sheet, QCoro::Task<> (Sheet::*again)(), QStringList paths)
{
    if (!store)
        co_return;
    auto trashing = store->trashFiles(std::move(paths));
    const TrashOutcome outcome = co_await trashing;
    if (!store)
        co_return;
    store->postBanner(trashBanner(outcome));
    auto rescan = rescanThen(store, sheet, again);
    co_await rescan;
}

} // namespace SheetActions
