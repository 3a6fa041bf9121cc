#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

/// Publication dates of RSS and Torznab feeds.
namespace RssDate {

/// An RFC 822 date of the form "Sat, 12 Dec 2026 00:46:50 +0000": an English day and month
/// abbreviation (any case), a day of one or two digits, a four-digit year, a 24-hour time with
/// seconds, and a zone written "+hhmm", "+hh:mm", "GMT", "UT", "UTC" or "Z". The day name is not
/// checked against the date. None for anything else, or for a date or time that does not exist.
[[nodiscard]] std::optional<QDateTime> parse(QStringView text);

} // namespace RssDate
