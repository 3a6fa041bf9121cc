#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <utility>

/// The kind of a viewing event; which one is written when is the history writers' choice.
enum class HistoryEvent {
    started, ///< playback of a file began
    progress, ///< a change of progress that is not a finish (a file marked as not watched)
    finished, ///< watched to the end, or marked as watched
};

[[nodiscard]] QString rawValue(HistoryEvent event);
[[nodiscard]] std::optional<HistoryEvent> historyEventFromRawValue(QStringView text);

[[nodiscard]] QJsonValue toJson(HistoryEvent event);
[[nodiscard]] Result<HistoryEvent, JsonError> historyEventFromJson(const QJsonValue& value);
/// The HistoryEvent field of a record decoded with StrictJson.
bool read(const QJsonValue& value, HistoryEvent& out, std::optional<StrictJson::Error>& error);

inline size_t qHash(HistoryEvent event, size_t seed = 0)
{
    return qHash(static_cast<int>(event), seed);
}

/// One viewing event of the history.
struct HistoryEntry
{
    qint64 id = 0; ///< row number given by the database when the event is stored
    QString mediaID;
    std::optional<QString> fileID; ///< the file played, when known
    QDateTime playedAt;
    double position = 0; ///< seconds
    double duration = 0; ///< seconds; 0 when unknown
    HistoryEvent event = HistoryEvent::started;
    /// The season and episode the account's rows name the file by, as it stood when the event
    /// happened; none for an event an earlier version wrote.
    std::optional<std::pair<qint64, qint64>> place;

    bool operator==(const HistoryEntry&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(HistoryEntry, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const HistoryEntry& entry, size_t seed = 0);
