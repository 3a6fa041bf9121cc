#include "Maintenance/SheetActions.h"

#include "Maintenance/MaintenanceTexts.h"

namespace SheetActions {

void trash(LibraryStore& store, const QStringList& paths)
{
    const int moved = store.trashFiles(paths);
    store.postBanner(BannerMessage::Kind::success, MaintenanceTexts::trashed(moved));
}

} // namespace SheetActions
