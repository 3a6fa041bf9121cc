#include "Models/MediaKind.h"

#include "Models/StrictJson.h"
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
    return recordFromJson<MediaKind>(value);
}

bool read(const QJsonValue& value, MediaKind& out, std::optional<StrictJson::Error>& error)
{
    return StrictJson::readRawValue(value, out, mediaKindFromRawValue, error);
}
