#include "Maintenance/SheetActions.h"

#include "Maintenance/MaintenanceTexts.h"

namespace SheetActions {

bool choose(QSet<QString>& choice, const QString& path, bool chosen)
{
    if (!chosen)
        return choice.remove(path);
    if (choice.contains(path))
        return false;
    choice.insert(path);
    return true;
}

QStringList sorted(const QSet<QString>& choice)
{
    QStringList paths(choice.cbegin(), choice.cend());
    paths.sort();
    return paths;
}

void trash(LibraryStore& store, const QStringList& paths)
{
    const int moved = store.trashFiles(paths);
    store.postBanner(BannerMessage::Kind::success, MaintenanceTexts::trashed(moved));
}

} // namespace SheetActions
