/*
 * Carries ratings between QML and the Ratings functions. A title arrives as a map, becomes a Media
 * holding just its rating fields, and the pills computed from it go back as a list of maps; the
 * star functions pass straight through.
 */
#include "QmlRatings.h"

#include "Design/Ratings.h"
#include "Models/Media.h"

namespace {

// A key missing from the map gives an invalid variant, so it ends as no value, just like a null or
// a type that cannot become T. A rating of 0 stays a real value.
template <typename T> std::optional<T> field(const QVariantMap& media, const char* name)
{
    const QVariant value = media.value(QLatin1String(name));
    if (!value.isValid() || value.isNull() || !value.canConvert<T>())
        return std::nullopt;
    return value.value<T>();
}

// The other fields of Media keep their defaults, so the result serves to compute ratings and not
// as a full record.
Media ratingsOf(const QVariantMap& map)
{
    Media media;
    media.imdbRating = field<double>(map, "imdbRating");
    media.imdbVotes = field<QString>(map, "imdbVotes");
    media.rottenTomatoes = field<qint64>(map, "rottenTomatoes");
    media.tmdbRating = field<double>(map, "tmdbRating");
    media.tmdbVotes = field<qint64>(map, "tmdbVotes");
    media.metascore = field<qint64>(map, "metascore");
    return media;
}

QString tintName(PillTint tint)
{
    switch (tint) {
    case PillTint::gold:
        // Gold leaves the switch for the final return, which also answers for a value outside the
        // enum.
        break;
    case PillTint::fresh:
        return QStringLiteral("fresh");
    case PillTint::rotten:
        return QStringLiteral("rotten");
    case PillTint::accent:
        return QStringLiteral("accent");
    case PillTint::accentSoft:
        return QStringLiteral("accentSoft");
    }
    return QStringLiteral("gold");
}

} // namespace

QVariantList QmlRatings::pills(const QVariantMap& media, bool compact)
{
    QVariantList list;
    for (const RatingPill& pill : Ratings::pills(ratingsOf(media), compact)) {
        list.append(QVariantMap {
            { QStringLiteral("label"), pill.label },
            { QStringLiteral("value"), pill.value },
            { QStringLiteral("detail"), pill.detail.value_or(QString()) },
            { QStringLiteral("tint"), tintName(pill.tint) },
        });
    }
    return list;
}

QString QmlRatings::starSymbol(int star, int displayed)
{
    return Ratings::starSymbol(star, displayed);
}

bool QmlRatings::starLit(int star, int displayed)
{
    return Ratings::starLit(star, displayed);
}

QString QmlRatings::outOfFive(int halfStars)
{
    return Ratings::outOfFive(halfStars);
}
