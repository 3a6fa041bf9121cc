/*
 * Writes a wish list entry to JSON and reads it back. toJson() and readFields() must agree on the
 * key names and on which keys may be missing; the hash covers the same fields that equality
 * compares.
 */
#include "Models/WishlistEntry.h"

#include "Models/Hashing.h"
#include "Models/JsonDate.h"
#include "Models/StrictJson.h"

using namespace Qt::Literals::StringLiterals;

QString WishlistEntry::id() const
{
    // The kind is needed because TMDB numbers films and series separately: the number alone could
    // name two titles.
    return rawValue(kind) + u'-' + QString::number(tmdbID);
}

QJsonObject WishlistEntry::toJson() const
{
    // Inside a member named toJson the plain name would find the member itself; the leading ::
    // reaches the free function that converts the kind.
    QJsonObject object {
        { QStringLiteral("tmdbID"), tmdbID },
        { QStringLiteral("kind"), ::toJson(kind) },
        { QStringLiteral("title"), title },
        { QStringLiteral("addedAt"), JsonDate::toJson(addedAt) },
    };
    if (originalTitle)
        object.insert(u"originalTitle", *originalTitle);
    if (year)
        object.insert(u"year", *year);
    if (posterURL)
        object.insert(u"posterURL", *posterURL);
    return object;
}

Result<WishlistEntry, JsonError> WishlistEntry::fromJson(const QJsonValue& value)
{
    return recordFromJson<WishlistEntry>(value);
}

void readFields(StrictJson::FieldReader& in, WishlistEntry& out)
{
    out.tmdbID = in.required<qint64>("tmdbID"_L1);
    out.kind = in.required<MediaKind>("kind"_L1);
    out.title = in.required<QString>("title"_L1);
    out.originalTitle = in.optional<QString>("originalTitle"_L1);
    out.year = in.optional<qint64>("year"_L1);
    out.posterURL = in.optional<QString>("posterURL"_L1);
    out.addedAt = in.required<QDateTime>("addedAt"_L1);
}

size_t qHash(const WishlistEntry& entry, size_t seed)
{
    return Hashing::combine(
        seed, entry.tmdbID, entry.kind, entry.title, entry.originalTitle, entry.year, entry.posterURL, entry.addedAt);
}
