#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

/// One moment of a release row's delayed-start menu: its text and the start date it gives for a
/// pick made at `now`, computed when the user picks it, never in advance.
struct ScheduleChoice
{
    QString label;
    std::function<QDateTime(const QDateTime& now)> date;

    /// The five choices, in menu order.
    [[nodiscard]] static const QList<ScheduleChoice>& all();
    /// The first moment strictly after `now` at `hour`:00:00 in the local calendar: today's when it
    /// is still to come, else one calendar day later. A time that the clocks skip moves to the first
    /// existing time after it; a time that occurs twice is its first occurrence.
    [[nodiscard]] static QDateTime next(int hour, const QDateTime& now);
    /// The choice's date by its label; invalid for an unknown label.
    [[nodiscard]] static QDateTime dateFor(const QString& label, const QDateTime& now);
};
