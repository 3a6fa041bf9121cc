/*
 * Turns a shared download's state, times and progress into French text and yes/no answers. Nothing
 * here reads the clock or keeps state: the caller passes `now`, so one value given to several
 * calls yields answers that agree. Durations are compared in whole seconds with the header's
 * constants, and clock times are formatted in the given locale and zone.
 */
#include "Views/Downloads/SharedDownloadTexts.h"

#include "Models/FrenchText.h"
#include "Platform/IcuDateFormat.h"
#include "Services/Download/SharedDownloadRule.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace SharedDownloadTexts {

namespace {

// Positive before the start, negative after it. Qt gives 0 when either date is invalid, so an
// accepted row without a valid start reads as starting and cannot be started early.
qint64 secondsUntil(const QDateTime& startsAt, const QDateTime& now)
{
    return now.secsTo(startsAt);
}

} // namespace

QString status(
    const QString& state, const QDateTime& startsAt, const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    if (state == u"running"_s)
        return u"en cours"_s;
    if (state != u"accepted"_s)
        return u"en attente de réponse"_s;
    // A past start gives a negative number and so also reads as starting.
    if (secondsUntil(startsAt, now) <= StartingSoon.count())
        return u"démarre"_s;
    return u"départ "_s + IcuDateFormat::format(startsAt, u"jmm", locale, zone);
}

bool canStartNow(const QString& state, const QDateTime& startsAt, const QDateTime& now)
{
    // The exact opposite of the "démarre" test in `status`: at 31 s the row can be started early,
    // at 30 s it is already starting.
    return state == u"accepted"_s && secondsUntil(startsAt, now) > StartingSoon.count();
}

Progress progress(std::optional<double> value, const std::optional<QDateTime>& seenAt, const QDateTime& now)
{
    double fraction = value.value_or(0);
    // Another program wrote it: not a number counts as nothing, and it stays within 0 to 1.
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    // Exactly 120 s old is offline. A report dated after `now` has a negative age and counts as
    // online.
    const bool online = seenAt && seenAt->isValid() && seenAt->secsTo(now) < Online.count();
    // A side gone offline keeps its last figure if it had begun. Truncating keeps "100 %" for a
    // complete download: 0.999 gives "99 %".
    const QString figure = online || fraction > 0
        ? QString::number(static_cast<int>(std::trunc(fraction * 100))) + u" %"_s
        : u"hors ligne"_s;
    return { fraction, figure, online };
}

bool isImminent(const QDateTime& startsAt, const QDateTime& now)
{
    const qint64 until = secondsUntil(startsAt, now);
    // Exactly two hours ahead is still too early, while the last second of the launch window
    // counts; `-until` is how late the start is.
    return until < Imminent.count() && -until <= SharedDownloadRule::LaunchWindow.count();
}

bool staysPutAway(const QDateTime& putAwayAt, const QDateTime& startsAt, const QDateTime& now)
{
    const QDateTime comesBack = startsAt.addSecs(-ComesBack.count());
    // For a start at 21:00 the reminder is due back at 20:50. Put away at 20:00, it stays away
    // until then; put away at 20:55, it stays away until 21:00.
    if (putAwayAt < comesBack)
        return now < comesBack;
    // "Plus tard" is not "never": the start it reminds of is near or past.
    return now < putAwayAt.addSecs(ShortlyAway.count());
}

QString invitationWhen(const QDateTime& startsAt, const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    // A weekday alone reads as next week's when the day is today.
    const qint64 days = now.toTimeZone(zone).date().daysTo(startsAt.toTimeZone(zone).date());
    const QString time = IcuDateFormat::format(startsAt, u"jmm", locale, zone);
    // These are calendar days in `zone`, not spans of 24 hours: from 23:50 to 00:10 is already
    // "demain".
    switch (days) {
    case -1:
        return u"hier à "_s + time;
    case 0:
        return u"aujourd'hui à "_s + time;
    case 1:
        return u"demain à "_s + time;
    default:
        return IcuDateFormat::format(startsAt, u"EEEEjmm", locale, zone);
    }
}

QString waitingWhen(const QDateTime& startsAt, const QLocale& locale, const QTimeZone& zone)
{
    return u"Départ à "_s + IcuDateFormat::format(startsAt, u"jmm", locale, zone);
}

QString explanation(const QString& label)
{
    return u"Vous lancerez "_s + FrenchText::quoted(label) + u" en même temps. Vos deux Vimbo se "_s
        + u"partageront les morceaux, ce qui va plus vite que chacun de son côté — "_s
        + u"et vous serez prêts ensemble."_s;
}

QString leaveTitle(const QString& title)
{
    return u"Quitter "_s + FrenchText::quoted(title) + u" ?"_s;
}

QString leaveMessage(const std::optional<QString>& friendName)
{
    if (!friendName)
        return u"Le téléchargement continue chez votre ami."_s;
    return u"Le téléchargement continue chez "_s + *friendName + u", où il rejoindra ses téléchargements ordinaires."_s;
}

} // namespace SharedDownloadTexts
