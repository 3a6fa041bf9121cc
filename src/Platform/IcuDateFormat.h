#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

/// Dates as the user's locale writes them, from ICU skeletons: the fields wanted ("jmm": the hour
/// as the locale counts it and the minutes; "EEEEjmm": the weekday in full too), the order,
/// separators and 12- or 24-hour clock from the locale's own data.
namespace IcuDateFormat {

/// `moment` in `zone`, in `locale`'s best pattern for `skeleton`; empty for an invalid moment.
[[nodiscard]] QString format(const QDateTime& moment, QStringView skeleton, const QLocale& locale = QLocale(),
    const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace IcuDateFormat
