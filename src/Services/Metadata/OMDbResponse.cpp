#include "Services/Metadata/OMDbResponse.h"

namespace {

const QString NotAvailable = QStringLiteral("N/A");

/// An optional sign then decimal digits, nothing else: no blanks, separators or decimal point.
std::optional<qint64> wholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

/// The first rating whose source names `provider`, in any case.
const OMDbRating* firstRating(const std::optional<QList<OMDbRating>>& ratings, QStringView provider)
{
    if (!ratings)
        return nullptr;
    for (const OMDbRating& rating : *ratings) {
        if (rating.source.contains(provider, Qt::CaseInsensitive))
            return &rating;
    }
    return nullptr;
}

bool isUsable(const std::optional<QString>& text)
{
    return text && !text->isEmpty() && *text != NotAvailable;
}

} // namespace

std::optional<QString> OMDbResponse::votesText() const
{
    return isUsable(imdbVotes) ? imdbVotes : std::nullopt;
}

std::optional<qint64> OMDbResponse::rottenTomatoesScore() const
{
    const OMDbRating* rating = firstRating(ratings, u"Rotten");
    if (!rating)
        return std::nullopt;
    return wholeNumber(QString(rating->value).remove(QLatin1Char('%')));
}

std::optional<qint64> OMDbResponse::metacriticScore() const
{
    if (isUsable(metascore)) {
        if (const std::optional<qint64> score = wholeNumber(*metascore))
            return score;
    }
    const OMDbRating* rating = firstRating(ratings, u"Metacritic");
    if (!rating)
        return std::nullopt;
    const QStringList pieces = rating->value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? std::nullopt : wholeNumber(pieces.first());
}

std::optional<qint64> OMDbResponse::runtimeMinutes() const
{
    if (!runtime || *runtime == NotAvailable)
        return std::nullopt;
    const QString minutes = QString(*runtime).remove(QStringLiteral(" min")).trimmed();
    return wholeNumber(minutes);
}

bool OMDbResponse::isSuccess() const
{
    return response.value_or(QStringLiteral("False")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void readFields(StrictJson::FieldReader& in, OMDbRating& out)
{
    out.source = in.required<QString>(QLatin1StringView("Source"));
    out.value = in.required<QString>(QLatin1StringView("Value"));
}

void readFields(StrictJson::FieldReader& in, OMDbResponse& out)
{
    using Key = QLatin1StringView;
    out.title = in.optional<QString>(Key("Title"));
    out.year = in.optional<QString>(Key("Year"));
    out.rated = in.optional<QString>(Key("Rated"));
    out.released = in.optional<QString>(Key("Released"));
    out.runtime = in.optional<QString>(Key("Runtime"));
    out.genre = in.optional<QString>(Key("Genre"));
    out.director = in.optional<QString>(Key("Director"));
    out.writer = in.optional<QString>(Key("Writer"));
    out.actors = in.optional<QString>(Key("Actors"));
    out.plot = in.optional<QString>(Key("Plot"));
    out.language = in.optional<QString>(Key("Language"));
    out.country = in.optional<QString>(Key("Country"));
    out.awards = in.optional<QString>(Key("Awards"));
    out.poster = in.optional<QString>(Key("Poster"));
    out.ratings = in.optional<QList<OMDbRating>>(Key("Ratings"));
    out.metascore = in.optional<QString>(Key("Metascore"));
    out.imdbRating = in.optional<QString>(Key("imdbRating"));
    out.imdbVotes = in.optional<QString>(Key("imdbVotes"));
    out.imdbID = in.optional<QString>(Key("imdbID"));
    out.type = in.optional<QString>(Key("Type"));
    out.totalSeasons = in.optional<QString>(Key("totalSeasons"));
    out.response = in.optional<QString>(Key("Response"));
    out.error = in.optional<QString>(Key("Error"));
}
