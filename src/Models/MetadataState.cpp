/*
 * Ties each identification state to one text through a single table, which writing searches by
 * state and reading by text.
 */
#include "Models/MetadataState.h"

#include "Models/RawValues.h"
#include "Models/StrictJson.h"

namespace {
// raw() gives an empty string for a state with no entry, and parse() finds no state for that text,
// so a new state needs its own line here.
constexpr RawValueTable<MetadataState, 4> MetadataStateRawValues({ {
    { MetadataState::pending, u"pending" },
    { MetadataState::matched, u"matched" },
    { MetadataState::unmatched, u"unmatched" },
    { MetadataState::failed, u"failed" },
} });
} // namespace

QString rawValue(MetadataState state)
{
    return MetadataStateRawValues.raw(state);
}

std::optional<MetadataState> metadataStateFromRawValue(QStringView text)
{
    return MetadataStateRawValues.parse(text);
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
