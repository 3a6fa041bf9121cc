#pragma once

#include "Services/Account/SupabaseClient.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownload.h"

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

/// The filter that reaches one row.
[[nodiscard]] inline SupabaseClient::Query rowAddress(const QString& id)
{
    return { { QStringLiteral("id"), QStringLiteral("eq.") + id } };
}

/// The row's BitTorrent hash, from its magnet.
[[nodiscard]] inline std::optional<QString> hashOf(const SharedDownload& row)
{
    return MagnetLink::bittorrentHash(row.magnet);
}

} // namespace SharedDownloadRows
