#include "Views/Downloads/ScheduleChoice.h"

namespace {

constexpr int GapSearchMinutes = 180; // the widest clock jump searched past
constexpr int GapStepMinutes = 15;

// The wall time `time` of `day` in local time, or the first existing time after it.
QDateTime firstExisting(const QDate& day, const QTime& time)
{
    for (int minutes = 0; minutes <= GapSearchMinutes; minutes += GapStepMinutes) {
        const QTime wanted = time.addSecs(qint64(minutes) * 60);
        const QDateTime candidate(day, wanted, Qt::LocalTime);
        if (candidate.isValid() && candidate.date() == day && candidate.time() == wanted)
            return candidate;
    }
    return {};
}

// Of a wall time that occurs twice, the earlier instant.
QDateTime firstOccurrence(const QDateTime& candidate)
{
    const QDateTime hourBefore = candidate.addSecs(-3600);
    if (hourBefore.date() == candidate.date() && hourBefore.time() == candidate.time())
        return hourBefore;
    return candidate;
}

ScheduleChoice offset(const char* label, qint64 seconds)
{
    return { QString::fromUtf8(label), [seconds](const QDateTime& now) { return now.addSecs(seconds); } };
}

ScheduleChoice atHour(const char* label, int hour)
{
    return { QString::fromUtf8(label), [hour](const QDateTime& now) { return ScheduleChoice::next(hour, now); } };
}

} // namespace

const QList<ScheduleChoice>& ScheduleChoice::all()
{
    static const QList<ScheduleChoice> choices {
        offset("Dans une heure", 3600),
        offset("Dans trois heures", 10800),
        atHour("Ce soir (22 h)", 22),
        atHour("Cette nuit (2 h)", 2),
        atHour("Demain matin (8 h)", 8),
    };
    return choices;
}

QDateTime ScheduleChoice::next(int hour, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime candidate = firstExisting(local.date(), QTime(hour, 0));
    candidate = candidate.isValid() ? firstOccurrence(candidate) : local;
    if (candidate > now)
        return candidate;
    // One calendar day later at the same wall time, which the clocks may skip or repeat too.
    const QDateTime nextDay = firstExisting(candidate.date().addDays(1), candidate.time());
    return nextDay.isValid() ? firstOccurrence(nextDay) : candidate;
}

QDateTime ScheduleChoice::dateFor(const QString& label, const QDateTime& now)
{
    for (const ScheduleChoice& choice : all()) {
        if (choice.label == label)
            return choice.date(now);
    }
    return {};
}
