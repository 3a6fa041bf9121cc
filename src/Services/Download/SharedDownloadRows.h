#pragma once

#include "Services/Account/SupabaseClient.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownload.h"
#include "Services/Download/SharedDownloadRule.h"

#include <QLoggingCategory>
#include <QString>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSharedDownload)

/// What the files of the shared-download service share: the table, its states and row helpers.
namespace SharedDownloadRows {

inline const QString Table = QStringLiteral("vimbo_shared_downloads");
inline const QString Accepted = QStringLiteral("accepted");
inline const QString Running = QStringLiteral("running");
inline const QString Pending = QStringLiteral("pending");
inline const QString Declined = QStringLiteral("declined");

/// The filter that reaches one row.
[[nodiscard]] inline SupabaseClient::Query rowAddress(const QString& id)
{
    return { { QStringLiteral("id"), QStringLiteral("eq.") + id } };
}

/// The agreed rows (the live states but "pending", read apart) this account has not left: at most
/// `FriendShare` shared with any one other account and `LiveReadLimit` in all, those due first, then
/// the latest to start, each friend's first rows before anyone's next ones. A row stays live until
/// both sides have left it, so the rows this side left, old ones, and one friend's rows or a few
/// friends' together, however many, must not crowd out a new agreement.
inline const QString AgreedProcedure = QStringLiteral("vimbo_agreed_shared_downloads");

/// The proposals waiting for this account's answer that neither side has left, newest first: all
/// a host may keep waiting (`PendingLimit`), at most `InvitationReadLimit` in all, each host's newest
/// before anyone's next ones, so that a few friends' floods hide no other friend's proposal.
inline const QString WaitingProcedure = QStringLiteral("vimbo_waiting_shared_downloads");

/// Every proposal of this host still waiting for this account's answer, read or not.
[[nodiscard]] inline SupabaseClient::Query waitingFrom(const QString& hostID, const QString& me)
{
    return { { QStringLiteral("host_id"), QStringLiteral("eq.") + hostID },
        { QStringLiteral("guest_id"), QStringLiteral("eq.") + me },
        { QStringLiteral("state"), QStringLiteral("eq.") + Pending } };
}

/// The row's BitTorrent hash, from its magnet.
[[nodiscard]] inline std::optional<QString> hashOf(const SharedDownload& row)
{
    return MagnetLink::bittorrentHash(row.magnet);
}

} // namespace SharedDownloadRows
