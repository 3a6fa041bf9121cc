/*
 * Fills the OMDb structs from JSON and derives typed values from their stored texts on request.
 * The readFields overloads pass incoming texts through an AnswerBounds limit before storing them.
 * The accessors leave the record unchanged and answer none where a text is absent or cannot be
 * read as expected. Both score accessors look up ratings through firstRating, and all the numeric
 * ones finish in wholeNumber, so one rule decides what counts as a number.
 */
#include "Services/Metadata/OMDbResponse.h"

#include "Services/Metadata/AnswerBounds.h"

namespace {

const QString NotAvailable = QStringLiteral("N/A");

/// An optional sign then decimal digits, nothing else: no blanks, separators or decimal point.
std::optional<qint64> wholeNumber(QStringView text)
{
    // The sign is dropped for the digit check alone; the conversion below reads the whole text, so
    // "-5" gives -5.
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    // An empty text and a lone sign both end here.
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
    }
    // Digits alone can still exceed 64 bits; ok is then false and the answer is none rather than a
    // clipped value.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

/// The first rating whose source names `provider`, in any case.
const OMDbRating* firstRating(const std::optional<QList<OMDbRating>>& ratings, QStringView provider)
{
    // The pointer returned below aims into the caller's list, so it holds only while that list
    // lives unchanged.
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
    // The "N/A" comparison is exact and case-sensitive.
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
    // "87%" becomes "87" and gives 87, while "8.7" fails on its point. The copy is needed because
    // remove edits in place.
    return wholeNumber(QString(rating->value).remove(QLatin1Char('%')));
}

std::optional<qint64> OMDbResponse::metacriticScore() const
{
    // A Metascore that is present but not a whole number does not end the search: the ratings are
    // tried next.
    if (isUsable(metascore)) {
        if (const std::optional<qint64> score = wholeNumber(*metascore))
            return score;
    }
    const OMDbRating* rating = firstRating(ratings, u"Metacritic");
    if (!rating)
        return std::nullopt;
    // "72/100" splits into "72" and "100". A value of "/" alone leaves no pieces, hence the check
    // before first().
    const QStringList pieces = rating->value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? std::nullopt : wholeNumber(pieces.first());
}

std::optional<qint64> OMDbResponse::runtimeMinutes() const
{
    if (!runtime || *runtime == NotAvailable)
        return std::nullopt;
    // "1 h 30 min" becomes "1 h 30", which wholeNumber refuses for its blanks.
    const QString minutes = QString(*runtime).remove(QStringLiteral(" min")).trimmed();
    return wholeNumber(minutes);
}

bool OMDbResponse::isSuccess() const
{
    // A missing flag counts as "False", so an empty record is no success.
    return response.value_or(QStringLiteral("False")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void readFields(StrictJson::FieldReader& in, OMDbRating& out)
{
    // Both keys are required here, whereas those of the record itself are optional.
    out.source = AnswerBounds::name(in.required<QString>(QLatin1StringView("Source")));
    out.value = AnswerBounds::cut(in.required<QString>(QLatin1StringView("Value")), AnswerBounds::CodeLength);
}

void readFields(StrictJson::FieldReader& in, OMDbResponse& out)
{
    using Key = QLatin1StringView;
    out.title = AnswerBounds::name(in.optional<QString>(Key("Title")));
    out.year = AnswerBounds::code(in.optional<QString>(Key("Year")));
    out.rated = AnswerBounds::code(in.optional<QString>(Key("Rated")));
    out.released = AnswerBounds::code(in.optional<QString>(Key("Released")));
    out.runtime = AnswerBounds::code(in.optional<QString>(Key("Runtime")));
    out.genre = AnswerBounds::name(in.optional<QString>(Key("Genre")));
    out.director = AnswerBounds::name(in.optional<QString>(Key("Director")));
    out.writer = AnswerBounds::name(in.optional<QString>(Key("Writer")));
    out.actors = AnswerBounds::name(in.optional<QString>(Key("Actors")));
    out.plot = AnswerBounds::summary(in.optional<QString>(Key("Plot")));
    out.language = AnswerBounds::name(in.optional<QString>(Key("Language")));
    out.country = AnswerBounds::name(in.optional<QString>(Key("Country")));
    out.awards = AnswerBounds::name(in.optional<QString>(Key("Awards")));
    out.poster = AnswerBounds::reference(in.optional<QString>(Key("Poster")));
    // firstRating later searches just the entries stored here.
    out.ratings = in.optionalFirst<OMDbRating>(Key("Ratings"), AnswerBounds::FewEntries);
    out.metascore = AnswerBounds::code(in.optional<QString>(Key("Metascore")));
    out.imdbRating = AnswerBounds::code(in.optional<QString>(Key("imdbRating")));
    out.imdbVotes = AnswerBounds::code(in.optional<QString>(Key("imdbVotes")));
    out.imdbID = AnswerBounds::reference(in.optional<QString>(Key("imdbID")));
    out.type = AnswerBounds::code(in.optional<QString>(Key("Type")));
    out.totalSeasons = AnswerBounds::code(in.optional<QString>(Key("totalSeasons")));
    out.response = AnswerBounds::code(in.optional<QString>(Key("Response")));
    out.error = AnswerBounds::name(in.optional<QString>(Key("Error")));
}
