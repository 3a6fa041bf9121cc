#include "Maintenance/MaintenanceTexts.h"

#include "Models/FrenchCount.h"
#include "Services/Download/DownloadEngine.h"

using namespace Qt::StringLiterals;

namespace MaintenanceTexts {

QString byteCount(qint64 bytes)
{
    return DownloadEngine::frenchFileSize(bytes);
}

QString fileCount(qsizetype count)
{
    return FrenchCount::counted(count, u"fichier");
}

QString filesAndSize(qsizetype count, qint64 bytes)
{
    return fileCount(count) + u" · "_s + byteCount(bytes);
}

QString trashed(const TrashOutcome& outcome)
{
    const qsizetype moved = outcome.moved.size();
    const qsizetype left = outcome.failed.size();
    if (left == 0)
        return fileCount(moved) + u" mis à la corbeille."_s;
    const QString done = moved == 0 ? u"Aucun fichier"_s : fileCount(moved);
    const QString stays = FrenchCount::isPlural(left) ? u" restent en place : "_s : u" reste en place : "_s;
    return done + u" mis à la corbeille ; "_s + fileCount(left) + stays + TrashFailure::listed(outcome.failed) + u'.';
}

} // namespace MaintenanceTexts
