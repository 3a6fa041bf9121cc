/*
 * Keeps the set of chosen paths and turns a Trash outcome into a banner whose tone and text come
 * from the same outcome.
 */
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

BannerMessage trashBanner(const TrashOutcome& outcome)
{
    BannerMessage::Kind kind = BannerMessage::Kind::success;
    // A subtitle file left behind is enough to lose the success tone: three videos moved and one
    // subtitle left gives a warning.
    if (!outcome.failed.isEmpty() || !outcome.companionsLeft.isEmpty())
        kind = outcome.moved.isEmpty() ? BannerMessage::Kind::error : BannerMessage::Kind::warning;
    return { kind, MaintenanceTexts::trashed(outcome) };
}

} // namespace SheetActions
