#include "Services/Metadata/MetadataQueries.h"

#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBFields.h"

namespace {

/// The list of texts being built: trimmed, at least 2 characters, no repeat ignoring case.
class QueryList
{
public:
    void add(const QString& text)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.size() < 2)
            return;
        for (const QString& existing : std::as_const(m_texts)) {
            if (existing.compare(trimmed, Qt::CaseInsensitive) == 0)
                return;
        }
        m_texts.append(trimmed);
    }

    [[nodiscard]] QStringList firstTexts(qsizetype count) const { return m_texts.mid(0, count); }

private:
    QStringList m_texts;
};

QStringList metadataQueriesWordsOf(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

/// A whole integer: an optional sign, then ASCII digits only.
bool isWholeNumber(QStringView word)
{
    if (word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-')))
        word = word.mid(1);
    if (word.isEmpty())
        return false;
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// The stem of the library key: its last path component without a video file's extension (a
/// folder's name has none) and without the download site it may begin with.
QString keyStem(const QString& libraryKey)
{
    QStringView key(libraryKey);
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    const QStringView name = key.mid(key.lastIndexOf(QLatin1Char('/')) + 1);
    return FilenameParser::withoutSiteTag(
        FilenameParser::isVideoName(name) ? FilenameParser::withoutExtension(name) : name.toString());
}

/// "Title - Subtitle.mkv" names the title before the hyphen; a lone hyphen ("Spider-Man") is only
/// trusted when what precedes it is long enough to be a title by itself.
void addFromKey(QueryList& queries, const Media& media)
{
    const QString stem = keyStem(media.libraryKey);
    const QString spaced = QStringLiteral(" - ");
    const bool hasSpaced = stem.contains(spaced);
    if (!hasSpaced && !stem.contains(QLatin1Char('-')))
        return;
    const QString head = hasSpaced ? stem.section(spaced, 0, 0) : stem.section(QLatin1Char('-'), 0, 0);
    const QString title = media.kind == MediaKind::series ? FilenameParser::parseSeriesFolder(head).title
                                                          : FilenameParser::parseFolderName(head).title;
    if (hasSpaced || metadataQueriesWordsOf(title).size() > 2)
        queries.add(title);
}

void addShortenedTitles(QueryList& queries, const QString& title)
{
    const QStringList words = metadataQueriesWordsOf(title);
    if (words.size() < 3)
        return;
    if (isWholeNumber(words.last()))
        queries.add(words.mid(0, words.size() - 1).join(QLatin1Char(' ')));
    if (words.size() > 3)
        queries.add(words.mid(0, 3).join(QLatin1Char(' ')));
    queries.add(words.mid(0, 2).join(QLatin1Char(' ')));
}

std::optional<QString> posterAddress(const std::optional<QString>& path, const QString& imageBase)
{
    const std::optional<QUrl> url = TMDBClient::imageURL(path, QStringLiteral("w500"), imageBase);
    return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

} // namespace

namespace MetadataQueries {

QStringList searchQueries(const Media& media)
{
    QueryList queries;
    // A show's country is no part of its name: the search answers are told apart by it instead.
    const QString title = TitleIdentity::withoutBracketedCountry(media.title);
    queries.add(title);
    addFromKey(queries, media);
    addShortenedTitles(queries, title);
    return queries.firstTexts(MaxQueries);
}

QList<TMDBTVSummary> ofCountry(QList<TMDBTVSummary> summaries, const QString& country)
{
    if (country.isEmpty())
        return summaries;
    // TMDB writes the codes of ISO 3166-1, where the United Kingdom is "GB".
    const QString code = country == u"UK" ? QStringLiteral("GB") : country;
    const auto fromThere = [&code](const TMDBTVSummary& summary) {
        return summary.originCountry.value_or(QList<QString>()).contains(code);
    };
    if (std::any_of(summaries.cbegin(), summaries.cend(), fromThere))
        summaries.removeIf([&fromThere](const TMDBTVSummary& summary) { return !fromThere(summary); });
    return summaries;
}

TitleMatcher::Candidate matcherCandidate(const TMDBMovieSummary& summary)
{
    return {
        .id = summary.id,
        .title = summary.title.value_or(summary.originalTitle.value_or(QString())),
        .originalTitle = summary.originalTitle.value_or(QString()),
        .year = TMDBFields::year(summary.releaseDate),
        .popularity = summary.popularity.value_or(0),
        .voteCount = summary.voteCount.value_or(0),
    };
}

TitleMatcher::Candidate matcherCandidate(const TMDBTVSummary& summary)
{
    return {
        .id = summary.id,
        .title = summary.name.value_or(summary.originalName.value_or(QString())),
        .originalTitle = summary.originalName.value_or(QString()),
        .year = TMDBFields::year(summary.firstAirDate),
        .popularity = summary.popularity.value_or(0),
        .voteCount = summary.voteCount.value_or(0),
    };
}

MetadataCandidate candidate(const TMDBMovieSummary& summary, const QString& imageBase)
{
    return {
        .id = summary.id,
        .title = summary.title.value_or(summary.originalTitle.value_or(QString())),
        .originalTitle = summary.originalTitle.value_or(QString()),
        .year = TMDBFields::year(summary.releaseDate),
        .overview = summary.overview,
        .posterURL = posterAddress(summary.posterPath, imageBase),
        .rating = summary.voteAverage,
    };
}

MetadataCandidate candidate(const TMDBTVSummary& summary, const QString& imageBase)
{
    return {
        .id = summary.id,
        .title = summary.name.value_or(summary.originalName.value_or(QString())),
        .originalTitle = summary.originalName.value_or(QString()),
        .year = TMDBFields::year(summary.firstAirDate),
        .overview = summary.overview,
        .posterURL = posterAddress(summary.posterPath, imageBase),
        .rating = summary.voteAverage,
    };
}

} // namespace MetadataQueries
