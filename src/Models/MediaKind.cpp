/*
 * Converts the two title kinds to and from their text and JSON forms, with one table serving both
 * directions.
 */
#include "Models/MediaKind.h"

#include "Models/RawValues.h"
#include "Models/StrictJson.h"

namespace {
// These texts also begin the keys MediaKey::make builds, so changing one changes existing keys.
// allMediaKinds() returns the kinds in this order.
constexpr RawValueTable<MediaKind, 2> MediaKindRawValues({ {
    { MediaKind::movie, u"movie" },
    { MediaKind::series, u"series" },
} });
} // namespace

std::array<MediaKind, 2> allMediaKinds()
{
    return MediaKindRawValues.all();
}

QString rawValue(MediaKind kind)
{
    return MediaKindRawValues.raw(kind);
}

std::optional<MediaKind> mediaKindFromRawValue(QStringView text)
{
    return MediaKindRawValues.parse(text);
}

QJsonValue toJson(MediaKind kind)
{
    return rawValue(kind);
}

Result<MediaKind, JsonError> mediaKindFromJson(const QJsonValue& value)
{
    return recordFromJson<MediaKind>(value);
}

bool read(const QJsonValue& value, MediaKind& out, std::optional<StrictJson::Error>& error)
{
    return StrictJson::readRawValue(value, out, mediaKindFromRawValue, error);
}
