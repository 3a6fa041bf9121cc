#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <chrono>
#include <optional>

/// The texts and rules of the shared-download screens, on plain values: the section's status and
/// progress lines, the banner's choice of card and its times, the sheet's explanation. Times on
/// screen follow the user's locale.
namespace SharedDownloadTexts {

/// Within this of its start, an accepted row counts as starting.
inline constexpr std::chrono::seconds StartingSoon { 30 };
/// A side whose last report is older than this is offline.
inline constexpr std::chrono::seconds Online { 120 };
/// The banner reminds of an accepted row that starts within this, and until the program no longer
/// launches it by itself.
inline constexpr std::chrono::seconds Imminent { 7200 };
/// A reminder put away comes back this long before its start.
inline constexpr std::chrono::seconds ComesBack { 600 };
/// A reminder put away later than that, or after its start, comes back this long after.
inline constexpr std::chrono::seconds ShortlyAway { 300 };

/// "en cours", "démarre", "départ 21:30" or "en attente de réponse".
[[nodiscard]] QString status(const QString& state, const QDateTime& startsAt, const QDateTime& now,
    const QLocale& locale = QLocale(), const QTimeZone& zone = QTimeZone::systemTimeZone());
/// Only an accepted row whose start is more than 30 s away can be started early.
[[nodiscard]] bool canStartNow(const QString& state, const QDateTime& startsAt, const QDateTime& now);

/// One side's progress as the section draws it.
struct Progress
{
    double fraction = 0; ///< 0 to 1
    QString figure; ///< "42 %" or "hors ligne"
    bool online = false;
    bool operator==(const Progress&) const = default;
};
[[nodiscard]] Progress progress(
    std::optional<double> value, const std::optional<QDateTime>& seenAt, const QDateTime& now);

/// Whether an accepted row starting at `startsAt` is worth the banner's reminder: from two hours
/// before its start to the end of the window in which the program still launches it by itself.
[[nodiscard]] bool isImminent(const QDateTime& startsAt, const QDateTime& now);
/// Whether a reminder put away at `putAwayAt` stays away: until shortly before the start, or, put
/// away that late, for a few minutes.
[[nodiscard]] bool staysPutAway(const QDateTime& putAwayAt, const QDateTime& startsAt, const QDateTime& now);
/// The invitation card's time seen from `now`: "aujourd'hui à 16:27", "demain à 9:05", "hier à 21:30",
/// else the weekday in full, the hour and the minutes.
[[nodiscard]] QString invitationWhen(const QDateTime& startsAt, const QDateTime& now, const QLocale& locale = QLocale(),
    const QTimeZone& zone = QTimeZone::systemTimeZone());
/// "Départ à 21:30".
[[nodiscard]] QString waitingWhen(
    const QDateTime& startsAt, const QLocale& locale = QLocale(), const QTimeZone& zone = QTimeZone::systemTimeZone());

/// The proposal sheet's explanation for the query's label.
[[nodiscard]] QString explanation(const QString& label);
/// The leave dialog's title and message; `friendName` already carries its "@".
[[nodiscard]] QString leaveTitle(const QString& title);
[[nodiscard]] QString leaveMessage(const std::optional<QString>& friendName);

} // namespace SharedDownloadTexts
