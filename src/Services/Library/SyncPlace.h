#pragma once

#include "Models/MediaKind.h"
#include "Models/VideoFile.h"

#include <QDate>
#include <optional>
#include <utility>

/// Where a title's file stands in the rows the account's computers exchange (progress, history),
/// read the same on every computer that holds the file, whatever other files each holds. A film's
/// files stand at season 0, episode 0. An episode whose name gives the day it aired and no number
/// ("Quotidien.2024.03.14") stands at that day: the number a scan gives it by its place among its
/// show's days moves as days come and go, and differs between computers holding other days. Any
/// other episode stands at its season and episode, 0 when it has none.
namespace SyncPlace {

/// A season and an episode, as the rows carry them.
using Place = std::pair<qint64, qint64>;

/// The season of a day's place, which no file holds; its episode is the day written yyyymmdd, so
/// that a program knowing nothing of days matches it with no file.
constexpr qint64 ByAirDate = -1;

/// The day an episode's name identifies it by: a day it aired, and no episode number.
[[nodiscard]] std::optional<QDate> dayOf(const VideoFile& file);
[[nodiscard]] Place of(MediaKind kind, const VideoFile& file);
[[nodiscard]] Place ofDay(const QDate& day);
[[nodiscard]] inline bool isDay(const Place& place)
{
    return place.first == ByAirDate;
}

} // namespace SyncPlace
