/*
 * Picks the label by testing a resume position first, then how many files are watched.
 */
#include "App/IntituleDeLecture.h"

#include "Design/Format.h"

QString intituleDeLecture(const LibraryItem& item, const QString& debutDeSerie)
{
    if (const std::optional<PlaybackProgress> resume = item.resumeProgress())
        return QStringLiteral("Reprendre à ") + Format::duration(resume->position);
    const qint64 watched = item.watchedFileCount();
    // A title without files has 0 watched out of 0, so the emptiness test is what keeps it at
    // "Lire".
    if (item.media.kind != MediaKind::series)
        return !item.files.isEmpty() && watched == item.files.size() ? QStringLiteral("Revoir")
                                                                     : QStringLiteral("Lire");
    return watched > 0 ? QStringLiteral("Lire la suite") : debutDeSerie;
}
