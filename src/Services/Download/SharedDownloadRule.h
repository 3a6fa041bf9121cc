#pragma once

#include "Models/Result.h"
#include "Platform/NetworkPlace.h"
#include "Services/Account/AccountError.h"
#include "Services/Download/SharedDownload.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

/// The fixed rules of shared downloads, as pure functions: which states are still read, when a row
/// is due, when progress is worth writing, when a trusted friend's invitation is taken without
/// asking, which links may be shared, and the texts of the notifications.
namespace SharedDownloadRule {

/// The states in which a row is still read, in this order.
[[nodiscard]] const QStringList& liveStates();

/// A row is launched from its start time until this long after it, both ends included.
inline constexpr std::chrono::seconds LaunchWindow { 43'200 };
inline constexpr std::chrono::seconds ForegroundInterval { 8 };
inline constexpr std::chrono::seconds BackgroundInterval { 60 };
/// Unchanged progress is written again once the last publication is this old.
inline constexpr std::chrono::seconds Republish { 120 };
/// A change of at least this much is written at once.
inline constexpr double PublishStep = 0.005;
/// Progress that went back by more than this (data checked anew) is not written.
inline constexpr double Setback = 0.01;
/// A start at most this far ahead is announced as starting now.
inline constexpr std::chrono::seconds StartsNow { 30 };
/// The launched ids kept in the preferences.
inline constexpr int LaunchedLimit = 60;
/// A refresh reads at most this many agreed rows and this many invitations, each friend's share
/// first: a friend's flood of proposals is never read whole.
inline constexpr int LiveReadLimit = 100;
inline constexpr int InvitationReadLimit = 50;
/// Of the agreed rows, the backend answers at most this many shared with any one other account.
inline constexpr int FriendShare = 20;
/// The backend keeps at most this many proposals of one host waiting for one guest's answer, and
/// answers them all while the invitations read stay under their limit.
inline constexpr int PendingLimit = 20;
/// The backend keeps at most this many agreements under way between one account and another, both
/// ways together, until that account leaves one.
inline constexpr int AgreedLimit = 100;

/// Whether a row starting at `startsAt` is due at `now`.
[[nodiscard]] bool isDue(const QDateTime& startsAt, const QDateTime& now);

/// Whether the own side's progress is written: `published` and `publishedAt` as the row holds
/// them, `current` as the engine says.
[[nodiscard]] bool shouldPublish(
    std::optional<double> published, const std::optional<QDateTime>& publishedAt, double current, const QDateTime& now);

/// What becomes of an invitation without the user: left to ask, held back (with why), or accepted.
struct AutoAnswer
{
    enum class Kind { ask, holdBack, accept };
    Kind kind = Kind::ask;
    QString reason; ///< for `holdBack`
};
/// `trusted`: the host is a friend the user trusts. `usualGateways`: the usual networks' keys.
[[nodiscard]] AutoAnswer autoAnswer(bool trusted, const NetworkPlace& place, const QStringList& usualGateways);

/// Why a release cannot be shared, in French.
struct Refusal
{
    QString text;
    bool operator==(const Refusal&) const = default;
};
/// The link both sides launch: a magnet link rebuilt from the release's BitTorrent hash and the
/// title, with the given trackers (the program's own, whatever the link named); else why it cannot
/// be shared.
[[nodiscard]] Result<QString, Refusal> shareableLink(
    const QString& link, const QString& title, const QStringList& trackers);

/// Why the backend refused a proposal to the friend of this handle, in French: its caps on waiting
/// proposals and on agreements under way said as such, anything else by the error's own text.
[[nodiscard]] QString proposalRefusal(const AccountError& error, const QString& handle);
/// Why the backend refused a change of a row, in French: its cap on agreements under way said as
/// such, anything else by the error's own text.
[[nodiscard]] QString answerRefusal(const AccountError& error);
/// Why the shared downloads wait, in French: the friend list could not be read, for `reason`.
[[nodiscard]] QString friendsUnread(const QString& reason);

/// The lower-case info hashes of the rows' magnet links (base32 ones converted); rows of other
/// links are left out.
[[nodiscard]] QSet<QString> hashes(const QList<SharedDownload>& rows);

/// The rows by start time, equal ones in their order.
[[nodiscard]] QList<SharedDownload> byStart(QList<SharedDownload> rows);

/// Local time as "21h30".
[[nodiscard]] QString heure(const QDateTime& time);

/// A desktop notification, plain text.
struct Notice
{
    QString title;
    QString body;
    bool operator==(const Notice&) const = default;
};
/// On the host's computer: the guest (by handle, none when not a friend) accepted.
[[nodiscard]] Notice accepted(const SharedDownload& row, const std::optional<QString>& guestHandle, const QDateTime& now);
/// On the guest's computer: a trusted friend's invitation was accepted without asking.
[[nodiscard]] Notice acceptedForYou(const SharedDownload& row, const QString& hostHandle);
/// On the guest's computer: a friend's invitation waits for an answer.
[[nodiscard]] Notice proposed(const SharedDownload& row, const std::optional<QString>& hostHandle);
/// The engine took the transfer here.
[[nodiscard]] Notice launched(const SharedDownload& row);

} // namespace SharedDownloadRule
