#pragma once

#include "Persistence/LibraryStore.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

/// What the sheets that send files to the Trash do alike.
namespace SheetActions {

/// Sends the files to the Trash through the store, which spares those a download still uses, and
/// reports how many went in a success banner.
void trash(LibraryStore& store, const QStringList& paths);

/// A rescan asked for by the user, then `again` on the sheet when it is still open. Runs to its end
/// even when the sheet has closed meanwhile.
template <typename Sheet>
QCoro::Task<> rescanThen(QPointer<LibraryStore> store, QPointer<Sheet> sheet, QCoro::Task<> (Sheet::*again)())
{
    if (!store)
        co_return;
    auto rescan = store->scan(LibraryStore::ScanReason::manual);
    co_await rescan;
    if (!sheet)
        co_return;
    auto next = (sheet.data()->*again)();
    co_await next;
}

} // namespace SheetActions
