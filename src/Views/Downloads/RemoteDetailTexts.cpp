/*
 * Turns a catalogue record, the page's kind and the outcome of a release search into the words and
 * values that the title page shows or passes on. Each function works from its arguments alone, so
 * there is no order of calls to respect. Sentences about silent sources are borrowed from
 * `ReleasePickerRules`, which keeps both places in the same words.
 */
#include "RemoteDetailTexts.h"

#include "Design/Format.h"
#include "Downloads/ReleasePickerRules.h"
#include "Models/FrenchCount.h"

namespace {

bool isSeries(MediaKind kind)
{
    return kind == MediaKind::series;
}

// In the release picker's words: a source that did not answer may well have the title.
QString nothingFoundText(const SourceTally& sources)
{
    // Tested first, because the sentences below would claim that sources had answered.
    if (sources.noneAnswered())
        return ReleasePickerRules::noSourceReached() + QStringLiteral(" Vérifiez la connexion à Internet.");
    if (!sources.unreachable.isEmpty())
        return ReleasePickerRules::notFoundAmongAnswers(sources.unreachable);
    return QStringLiteral("Introuvable chez vos indexeurs");
}

} // namespace

namespace RemoteDetailTexts {

ReleaseQuery releaseQuery(const Media& record, MediaKind kind)
{
    ReleaseQuery query;
    query.title = record.title;
    query.originalTitle = record.originalTitle;
    // Without a year in the record, the query keeps its default.
    if (record.year)
        query.year = int(*record.year);
    query.kind = kind;
    return query;
}

QString metaLine(const Media& record, MediaKind kind)
{
    QStringList length;
    // Without a runtime the list stays empty. For a series the length is that of one episode,
    // hence the prefix.
    if (const auto runtime = Format::runtime(record.runtime))
        length << (isSeries(kind) ? QStringLiteral("épisodes de ") + *runtime : *runtime);
    return TitleTexts::metaLine(record, length);
}

QString downloadLabel(const std::optional<Availability>& availability)
{
    // A search not yet finished and one that found nothing both count as 0 and give the plain
    // label.
    const qsizetype count = availability ? availability->results.size() : 0;
    if (count < 1)
        return QStringLiteral("Télécharger");
    return QStringLiteral("Télécharger — ") + FrenchCount::counted(count, u"version");
}

QString availabilityText(const Availability& availability)
{
    // Returning here means the seeder maximum is asked only of a list with at least one release.
    if (availability.results.isEmpty())
        return nothingFoundText(availability.sources);
    return FrenchCount::counted(availability.results.size(), u"version") + QStringLiteral(", jusqu'à ")
        + FrenchCount::counted(availability.bestSeeders(), u"source");
}

QList<TitleTexts::DetailRow> infoRows(
    const Media& record, MediaKind kind, const std::optional<Availability>& availability)
{
    QList<TitleTexts::DetailRow> rows = TitleTexts::creditRows(record, kind);
    rows.append(TitleTexts::broadcastRows(record, kind));
    // A search that found nothing still gets its row, which then gives the reason.
    if (availability)
        rows.append({ QStringLiteral("Disponibilité"), availabilityText(*availability) });
    return rows;
}

QString ownedSentence(qsizetype files)
{
    return FrenchCount::counted(files, u"fichier")
        + QStringLiteral(" dans votre médiathèque. Inutile de le télécharger à nouveau, sauf pour changer de version.");
}

MetadataCandidate wishCandidate(const Media& record, qint64 tmdbID)
{
    MetadataCandidate candidate;
    // The id comes from the page, since the record's own may be absent.
    candidate.id = tmdbID;
    candidate.title = record.title;
    candidate.originalTitle = record.originalTitle.value_or(record.title);
    candidate.year = record.year;
    candidate.overview = record.overview;
    candidate.posterURL = record.posterURL;
    return candidate;
}

std::optional<QString> tmdbAddress(const Media& record, MediaKind kind, const QString& site)
{
    // The address is built from the kind inside the Media, so a copy takes the page's kind and the
    // caller's record stays unchanged. A record marked as a movie on a series page is addressed as
    // a series.
    Media asRouted = record;
    asRouted.kind = kind;
    return TitleTexts::tmdbAddress(asRouted, site);
}

} // namespace RemoteDetailTexts
