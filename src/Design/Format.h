#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// The interface's French texts for durations and dates. Rounding is to the nearest whole number,
/// halves away from zero; seconds that are not a finite number count as 0.
namespace Format {

/// A clock text: "1:05" under an hour, "1:02:05" from an hour; negative seconds give "0:00".
[[nodiscard]] QString duration(double seconds);

/// A runtime: "45 min", "1 h", "2 h 02"; none below one minute or without a value.
[[nodiscard]] std::optional<QString> runtime(std::optional<qint64> minutes);

/// What is left: "moins d'une minute", "1 min restante", "12 min restantes", "1 h restante",
/// "2 h 05 restantes".
[[nodiscard]] QString remaining(double seconds);

/// A French phrase for `date` seen from `now` in its largest whole unit ("il y a 3 jours",
/// "dans 2 heures"); "à l'instant" (or "dans un instant") under a minute; "—" without a date.
[[nodiscard]] QString relative(const std::optional<QDateTime>& date, const QDateTime& now);

/// The long French date ("5 mars 2024") of a text that begins with "yyyy-MM-dd"; what follows the
/// first ten characters (a time) is ignored. None for a missing, short or unreadable text.
[[nodiscard]] std::optional<QString> airDate(const std::optional<QString>& text);

/// A date with its time, as the detail page and the library sections print it ("12 déc. 2024, 14:05").
[[nodiscard]] QString dayAndTime(const QDateTime& date);

/// A number with `decimals` decimals and the French decimal comma: "0,46", "2,00".
[[nodiscard]] QString decimal(double value, int decimals);

/// A decade by its first year: "Années 1990".
[[nodiscard]] QString decade(int firstYear);

/// A size in bytes as a file manager writes it: powers of 1000, French units, more decimals for
/// larger units, no trailing zeros ("0 octet", "512 octets", "734 ko", "1,4 Go", "2 To").
[[nodiscard]] QString fileSize(qint64 bytes);

} // namespace Format
