#pragma once

#include "Services/Download/EngineRecords.h"

#include <QString>
#include <QStringList>
#include <optional>

/// Turns the trackers' raw announce results into French texts for the user, finds a refusal for an
/// insufficient share ratio, and tells whether no tracker can be reached at all.
namespace TrackerMessage {

[[nodiscard]] QString readable(const QString& announceResult);
[[nodiscard]] std::optional<RatioAlert> ratioShortfall(const QString& announceResult);
/// True when there is at least one failure and every failure names a network problem.
[[nodiscard]] bool allUnreachable(const QStringList& announceResults);
/// Whether the text names a network failure.
[[nodiscard]] bool isUnreachable(const QString& announceResult);

} // namespace TrackerMessage
