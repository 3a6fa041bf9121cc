#include "Models/MediaKind.h"

#include "Models/JsonObjectReader.h"
#include "Models/RawValues.h"

namespace {
constexpr RawValueTable<MediaKind, 2> RawValues({ {
    { MediaKind::movie, u"movie" },
    { MediaKind::series, u"series" },
} });
} // namespace

std::array<MediaKind, 2> allMediaKinds()
{
    return RawValues.all();
}

QString rawValue(MediaKind kind)
{
    return RawValues.raw(kind);
}

std::optional<MediaKind> mediaKindFromRawValue(QStringView text)
{
    return RawValues.parse(text);
}

QJsonValue toJson(MediaKind kind)
{
    return rawValue(kind);
}

Result<MediaKind, JsonError> mediaKindFromJson(const QJsonValue& value)
{
    return JsonValues::rawValueOf<MediaKind>(value, mediaKindFromRawValue);
}
