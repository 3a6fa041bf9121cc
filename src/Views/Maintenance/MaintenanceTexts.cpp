/*
 * Builds the French phrases of the maintenance sheets and keeps no state; the longer phrases are
 * put together from the shorter ones, so counts and sizes read the same everywhere.
 */
#include "Maintenance/MaintenanceTexts.h"

#include "Models/FrenchCount.h"
#include "Services/Download/DownloadEngine.h"

#include <QDir>
#include <QFileInfo>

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

QString folderText(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    const QString home = QDir::homePath();
    if (folder == home)
        return u"~"_s;
    // The added slash keeps a neighbour folder whole: with home /home/u, /home/u/Films becomes
    // ~/Films, but /home/u2/Films stays as it is.
    if (folder.startsWith(home + u'/'))
        return u"~"_s + folder.mid(home.size());
    return folder;
}

QString filesAndSize(qsizetype count, qint64 bytes)
{
    return fileCount(count) + u" · "_s + byteCount(bytes);
}

QString trashed(const TrashOutcome& outcome)
{
    const qsizetype moved = outcome.moved.size();
    // "Aucun fichier" needs a failure as well as zero moves; an outcome empty on both sides goes
    // through the ordinary count.
    QString text = moved == 0 && !outcome.failed.isEmpty() ? u"Aucun fichier"_s : fileCount(moved);
    text += u" mis à la corbeille"_s;
    if (!outcome.failed.isEmpty())
        text += u" ; "_s + TrashFailure::leftInPlace(outcome.failed, u"fichier");
    if (!outcome.companionsLeft.isEmpty())
        text += u" ; "_s + TrashFailure::leftInPlace(outcome.companionsLeft, u"sous‑titre");
    return text + u'.';
}

} // namespace MaintenanceTexts
