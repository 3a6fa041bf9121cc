/*
 * Decides which releases a list keeps, words the French sentences around that list, and reads
 * release titles for a folder kind or a search query. The functions work from their arguments
 * alone and keep nothing between calls, so they can be called in any order. Sentences about an
 * empty search branch on the source tally and share small builders, so the same situation is
 * worded the same way.
 */
#include "Views/Downloads/ReleasePickerRules.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SeasonPack.h"
#include "Services/Download/SharedDownloadRule.h"
#include "Services/Library/FilenameParser.h"

#include <algorithm>

namespace ReleasePickerRules {

QList<ReleaseResult> visible(const QList<ReleaseResult>& shown, const Filters& filters)
{
    QList<ReleaseResult> kept;
    for (const ReleaseResult& release : shown) {
        // `isBlocked` is called only while blocked sources are hidden. An empty function would
        // throw there, so `Filters` starts with one that blocks nothing.
        if (!filters.showBlocked && filters.isBlocked(release.source))
            continue;
        if (filters.preferFrench && !release.isFrench())
            continue;
        const int resolution = release.resolution();
        // Both guards matter: a minimum below 1 means no limit, and a release whose resolution is
        // below 1 is kept rather than judged. With a minimum of 1080, a 720 release goes while
        // 1080 and 0 stay.
        if (filters.minimumResolution >= 1 && resolution >= 1 && resolution < filters.minimumResolution)
            continue;
        kept.append(release);
    }
    return kept;
}

QStringList blockedSources(const QList<ReleaseResult>& shown, const std::function<bool(const QString&)>& isBlocked)
{
    QStringList names;
    for (const ReleaseResult& release : shown) {
        // The list is checked first, so the callback is not asked again about a source already
        // collected.
        if (!names.contains(release.source) && isBlocked(release.source))
            names.append(release.source);
    }
    // QString compares by character code, not by language rules: "Zeta" comes before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

QString filterSummary(bool preferFrench, qint64 minimumResolution)
{
    QStringList active;
    if (preferFrench)
        active.append(QStringLiteral("piste française"));
    // The threshold of 1 matches the one in `visible`, so the summary names a limit exactly when
    // one is applied.
    if (minimumResolution >= 1)
        active.append(QStringLiteral("≥ %1p").arg(minimumResolution));
    return active.isEmpty() ? QString() : QStringLiteral("Filtres actifs : ") + active.join(QStringLiteral(", "));
}

QString nothingFoundMessage(const SourceTally& sources)
{
    // This test must come first: the two messages further down both speak of sources that
    // answered.
    if (sources.noneAnswered())
        return noSourceReached() + QStringLiteral(" Vérifiez la connexion à Internet, puis relancez la recherche.");
    const QString hint = QStringLiteral("Essayez une autre orthographe dans le champ ci‑dessus.");
    if (sources.unreachable.isEmpty())
        return QStringLiteral("Aucune de vos sources n'a ce titre. ") + hint;
    return notFoundAmongAnswers(sources.unreachable) + u' ' + hint;
}

QString noSourceReached()
{
    return QStringLiteral("Vimbo n'a pu joindre aucune de vos sources.");
}

QString notFoundAmongAnswers(const QStringList& unreachable)
{
    return QStringLiteral("Aucune des sources qui ont répondu n'a ce titre. ") + unreachableNotice(unreachable);
}

QString nothingFoundFor(const QString& text, const SourceTally& sources)
{
    const QString quoted = FrenchText::quoted(text);
    if (sources.noneAnswered())
        return QStringLiteral("Vimbo n'a pu joindre aucune source pour ") + quoted
            + QStringLiteral(" : vérifiez la connexion à Internet.");
    return QStringLiteral("Aucune publication pour ") + quoted + u'.';
}

QString unreachableNotice(const QStringList& sources)
{
    return QStringLiteral("Sans réponse : ") + sources.join(QStringLiteral(", ")) + u'.';
}

QString filteredOutMessage(qsizetype shownCount)
{
    const QString s = FrenchCount::pluralS(shownCount);
    // `arg` fills every occurrence of the lowest marker left: the first call takes %1, the second
    // puts the same ending in all three %2.
    return QStringLiteral("%1 publication%2 trouvée%2 mais écartée%2 par vos filtres.").arg(shownCount).arg(s);
}

QString footerCount(qsizetype visibleCount, qsizetype shownCount)
{
    // The ending follows the total, not the visible count: one visible out of nine reads "1 sur 9
    // publications".
    return QStringLiteral("%1 sur %2 publication%3")
        .arg(visibleCount)
        .arg(shownCount)
        .arg(FrenchCount::pluralS(shownCount));
}

QString bestHelp(const ReleaseResult& release)
{
    // Missing values keep their place: without a resolution or a size the text begins "? · — · ",
    // and missing seeders count as 0.
    return release.resolutionLabel().value_or(QStringLiteral("?")) + QStringLiteral(" · ") + sizeText(release.sizeBytes)
        + QStringLiteral(" · ") + FrenchCount::counted(release.seeders.value_or(0), u"source");
}

QString blockedExplanation(qsizetype sourceCount)
{
    return QStringLiteral("Le tracker de ")
        + (FrenchCount::isPlural(sourceCount) ? QStringLiteral("ces sources") : QStringLiteral("cette source"))
        + QStringLiteral(" a refusé plusieurs annonces d'affilée. Vérifiez votre compte et votre clé de passe dans "
                         "Prowlarr : tant qu'il refuse, ses publications resteront à zéro.");
}

MediaKind destinationKind(const QString& title, MediaKind requested)
{
    // The collection test wins: a title that names both a collection and a season keeps the
    // requested kind. A requested series stays a series either way.
    return !SeasonPack::namesCollection(title) && SeasonPack::namesSeason(title) ? MediaKind::series : requested;
}

ReleaseQuery queryOfRelease(const ReleaseResult& release, MediaKind requested)
{
    const ParsedName parsed = FilenameParser::parse(release.title);
    const bool names = parsed.season || parsed.episode;
    // Either number alone makes the query a series. Without one, `destinationKind` gets the full
    // release name, not the parsed title, so a season pack can still be recognised by its wording.
    return ReleaseQuery { .title = parsed.title.isEmpty() ? release.title : parsed.title,
        .year = parsed.year,
        .season = parsed.season,
        .episode = parsed.episode,
        .kind = names ? MediaKind::series : destinationKind(release.title, requested) };
}

QString shareRefusal(const ReleaseResult& release)
{
    // The link is only tested for presence here, so the refusal follows the same rule that yields
    // a shareable link.
    if (SharedDownloadRule::shareableLink(release.link, release.title, {}))
        return {};
    return QStringLiteral("Impossible à deux : cette publication n'a pas de lien magnet, seul lien qu'un ami peut "
                          "ouvrir de son côté.");
}

QString sizeText(qint64 bytes)
{
    return bytes < 1 ? QStringLiteral("—") : DownloadEngine::frenchFileSize(bytes);
}

} // namespace ReleasePickerRules
