#pragma once

#include "Services/Account/BackendDate.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

// What the rows written to the backend share. An upsert sets only the columns its objects name:
// an optional value left out keeps what the column held, so rows write an absent value as null,
// and every row of one kind carries the same keys (the REST layer refuses a body whose objects
// differ in keys).
namespace BackendRow {

/// The value, or null.
template <typename T> [[nodiscard]] QJsonValue nullable(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

/// The date in the backend's form, or null.
[[nodiscard]] inline QJsonValue nullable(const std::optional<QDateTime>& date)
{
    return date ? QJsonValue(BackendDate::text(*date)) : QJsonValue(QJsonValue::Null);
}

// The longest texts the backend keeps in what one account writes for others, in characters as it
// counts them (code points). No real value reaches them, and a write past one is refused whole: rows
// are cut to them before they leave.
inline constexpr qsizetype NameLength = 100;
inline constexpr qsizetype TitleLength = 500;
inline constexpr qsizetype KeyLength = 200;
inline constexpr qsizetype AddressLength = 2048;
inline constexpr qsizetype SourceLength = 200;
// The user's own free texts: a review and a collection's name. The program's fields stop there, and
// an older, longer text is cut as it leaves.
inline constexpr qsizetype CommentLength = 20'000;
inline constexpr qsizetype CollectionNameLength = 200;

// A viewing's position and duration, in seconds: no film reaches the bound, and a value the player
// cannot tell (not a number, an infinity) goes as 0, which JSON and every guest read.
inline constexpr double MostSeconds = 10'000'000;

[[nodiscard]] inline double seconds(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, MostSeconds) : 0.0;
}

/// The text's first `maximum` code points; a surrogate pair is never split.
[[nodiscard]] inline QString cut(const QString& text, qsizetype maximum)
{
    if (text.size() <= maximum)
        return text;
    qsizetype units = 0;
    for (qsizetype points = 0; points < maximum && units < text.size(); ++points) {
        const bool pair
            = text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

[[nodiscard]] inline std::optional<QString> cut(const std::optional<QString>& text, qsizetype maximum)
{
    return text ? std::optional(cut(*text, maximum)) : std::nullopt;
}

/// The address whole, or none past the bound: a cut address leads nowhere.
[[nodiscard]] inline std::optional<QString> address(const std::optional<QString>& url)
{
    return url && url->size() <= AddressLength ? url : std::nullopt;
}

} // namespace BackendRow
