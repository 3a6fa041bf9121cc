/*
 * Pure functions that derive the TV screen's sizes and the focused title's texts from a height or
 * a library item. They keep no state, so they can be called in any order.
 */
#include "TVTexts.h"

#include "App/IntituleDeLecture.h"
#include "Design/Format.h"
#include "Models/FrenchCount.h"

#include <algorithm>

namespace TVTexts {

double echelle(double height)
{
    // A height of 1080 gives 1.2; 2160 would give 2.4 and is held at 1.25, and 480 would give 0.53
    // and is raised to 0.62.
    return std::min(std::max(height / 900.0, 0.62), 1.25);
}

double hauteurDeRangee(double echelle)
{
    // Poster (1.5 × 132), title, spacing and the row's paddings.
    return echelle * (132 * 1.5 + 20 + 28 + 12 + 28 + 14);
}

namespace {

QString episodesOrSeasons(const LibraryItem& item)
{
    // With no season or just one, the files are counted as episodes: one season of 8 files reads
    // as 8 episodes, three seasons read as 3 seasons.
    const qsizetype seasons = item.seasons().size();
    if (seasons < 2)
        return FrenchCount::counted(item.files.size(), u"épisode");
    return FrenchCount::counted(seasons, u"saison");
}

} // namespace

QStringList metadonnees(const LibraryItem& item)
{
    const Media& media = item.media;
    QStringList facts;
    if (media.year)
        facts.append(QString::number(*media.year));
    if (media.kind == MediaKind::series) {
        facts.append(episodesOrSeasons(item));
    } else if (const std::optional<QString> runtime = Format::runtime(media.runtime)) {
        facts.append(*runtime);
    }
    if (media.certification && !media.certification->isEmpty())
        facts.append(*media.certification);
    if (!media.genres.isEmpty())
        facts.append(media.genres.first());
    return facts;
}

QString intituleDeLecture(const LibraryItem& item)
{
    // The leading :: picks the global function of the same name instead of this one.
    return ::intituleDeLecture(item, QStringLiteral("Commencer la série"));
}

QString noteIMDb(const LibraryItem& item)
{
    const std::optional<double> rating = item.media.imdbRating;
    if (!rating || *rating <= 0)
        return {};
    // One decimal is always written, so 7.96 becomes "8.0".
    return QString::number(*rating, 'f', 1);
}

double fractionDeReprise(const LibraryItem& item)
{
    const std::optional<PlaybackProgress> resume = item.resumeProgress();
    if (!resume)
        return 0;
    // A duration this short gives no usable ratio, and zero would divide by zero, so the watched
    // mark decides between full and empty.
    if (resume->duration <= 1)
        return resume->watched ? 1.0 : 0.0;
    return std::clamp(resume->position / resume->duration, 0.0, 1.0);
}

} // namespace TVTexts
