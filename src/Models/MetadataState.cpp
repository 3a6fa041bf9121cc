#include "Models/MetadataState.h"

#include "Models/StrictJson.h"
#include "Models/RawValues.h"

namespace {
constexpr RawValueTable<MetadataState, 4> RawValues({ {
    { MetadataState::pending, u"pending" },
    { MetadataState::matched, u"matched" },
    { MetadataState::unmatched, u"unmatched" },
    { MetadataState::failed, u"failed" },
} });
} // namespace

QString rawValue(MetadataState state)
{
    return RawValues.raw(state);
}

std::optional<MetadataState> metadataStateFromRawValue(QStringView text)
{
    return RawValues.parse(text);
}

QJsonValue toJson(MetadataState state)
{
    return rawValue(state);
}

Result<MetadataState, JsonError> metadataStateFromJson(const QJsonValue& value)
{
    return recordFromJson<MetadataState>(value);
}

bool read(const QJsonValue& value, MetadataState& out, std::optional<StrictJson::Error>& error)
{
    return StrictJson::readRawValue(value, out, metadataStateFromRawValue, error);
}
