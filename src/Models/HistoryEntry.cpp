/*
 * Maps viewing events to their stored texts and back, and hashes history entries. Every
 * conversion, JSON included, goes through one table.
 */
#include "Models/HistoryEntry.h"

#include "Models/Hashing.h"
#include "Models/StrictJson.h"
#include "Models/RawValues.h"

namespace {
// These texts are the stored form: changing one makes values already written under it unknown when
// read.
constexpr RawValueTable<HistoryEvent, 3> RawValues({ {
    { HistoryEvent::started, u"started" },
    { HistoryEvent::progress, u"progress" },
    { HistoryEvent::finished, u"finished" },
} });
} // namespace

QString rawValue(HistoryEvent event)
{
    return RawValues.raw(event);
}

std::optional<HistoryEvent> historyEventFromRawValue(QStringView text)
{
    return RawValues.parse(text);
}

QJsonValue toJson(HistoryEvent event)
{
    return rawValue(event);
}

Result<HistoryEvent, JsonError> historyEventFromJson(const QJsonValue& value)
{
    return recordFromJson<HistoryEvent>(value);
}

bool read(const QJsonValue& value, HistoryEvent& out, std::optional<StrictJson::Error>& error)
{
    return StrictJson::readRawValue(value, out, historyEventFromRawValue, error);
}

size_t qHash(const HistoryEntry& entry, size_t seed)
{
    // `place` takes part in equality but not in the hash: entries that differ only there share a
    // hash and are told apart by comparison.
    return Hashing::combine(
        seed, entry.id, entry.mediaID, entry.fileID, entry.playedAt, entry.position, entry.duration, entry.event);
}
