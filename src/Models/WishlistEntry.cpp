#include "Models/WishlistEntry.h"

#include "Models/Hashing.h"
#include "Models/JsonDate.h"
#include "Models/JsonObjectReader.h"

QString WishlistEntry::id() const
{
    return rawValue(kind) + u'-' + QString::number(tmdbID);
}

QJsonObject WishlistEntry::toJson() const
{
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
    return JsonObjectReader::decode<WishlistEntry>(value, [](JsonObjectReader& reader) {
        return WishlistEntry {
            .tmdbID = reader.requiredInteger(u"tmdbID"),
            .kind = reader.requiredRawValue<MediaKind>(u"kind", mediaKindFromRawValue),
            .title = reader.requiredString(u"title"),
            .originalTitle = reader.optionalString(u"originalTitle"),
            .year = reader.optionalInteger(u"year"),
            .posterURL = reader.optionalString(u"posterURL"),
            .addedAt = reader.requiredDate(u"addedAt"),
        };
    });
}

size_t qHash(const WishlistEntry& entry, size_t seed)
{
    return Hashing::combine(
        seed, entry.tmdbID, entry.kind, entry.title, entry.originalTitle, entry.year, entry.posterURL, entry.addedAt);
}
