#include "Maintenance/MaintenanceTexts.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Services/Download/DownloadEngine.h"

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

QString filesAndSize(qsizetype count, qint64 bytes)
{
    return fileCount(count) + u" · "_s + byteCount(bytes);
}

namespace {

// "« a.mkv » (dossier en lecture seule), « b.mkv » (introuvable) et 2 autres"
QString namedFailures(const QList<TrashFailure>& failed)
{
    QStringList named;
    for (const TrashFailure& failure : failed.first(std::min(failed.size(), NamedFailures)))
        named.append(FrenchText::quoted(QFileInfo(failure.path).fileName()) + u" ("_s + failure.description() + u')');
    QString text = named.join(u", "_s);
    if (failed.size() > NamedFailures)
        text += u" et "_s + FrenchCount::counted(failed.size() - NamedFailures, u"autre");
    return text;
}

} // namespace

QString trashed(const TrashOutcome& outcome)
{
    const qsizetype moved = outcome.moved.size();
    const qsizetype left = outcome.failed.size();
    if (left == 0)
        return fileCount(moved) + u" mis à la corbeille."_s;
    const QString done = moved == 0 ? u"Aucun fichier"_s : fileCount(moved);
    const QString stays = FrenchCount::isPlural(left) ? u" restent en place : "_s : u" reste en place : "_s;
    return done + u" mis à la corbeille ; "_s + fileCount(left) + stays + namedFailures(outcome.failed) + u'.';
}

} // namespace MaintenanceTexts
