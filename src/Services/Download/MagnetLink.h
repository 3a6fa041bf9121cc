#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// Reading and writing magnet links. Pure functions, callable from any thread.
namespace MagnetLink {

/// The five public UDP trackers every composed link carries, in this order.
[[nodiscard]] const QStringList& trackers();

/// The BitTorrent info hash after "xt=urn:btih:" (any case) as 40 lower-case hexadecimal digits;
/// none when the marker is missing or the hash is not 40 hexadecimal digits (base32 included).
[[nodiscard]] std::optional<QString> infoHash(const QString& text);

/// The BitTorrent info hash of a magnet link (the "magnet" scheme, any case) as 40 lower-case
/// hexadecimal digits, a 32-character base32 hash converted; none for any other link or hash.
[[nodiscard]] std::optional<QString> bittorrentHash(const QString& link);

/// Whether the text, spaces and tabs trimmed, is 40 hexadecimal digits that are not all "0".
[[nodiscard]] bool empreinteValide(const QString& hash);

/// "magnet:?xt=urn:btih:" + hash + "&dn=" + name + one "&tr=" per tracker of `annonces` (the five
/// public ones unless given). Unicode letters, marks and numbers stay as they are; every other
/// character is percent-encoded byte by byte, in the hash too, so that no text can add parameters
/// of its own.
[[nodiscard]] QString composer(const QString& empreinte, const QString& nom, const QStringList& annonces = trackers());

/// Whether a source's link may be handed on: an "http" or "https" address with a host, or a magnet
/// link whose "xt=urn:btih:" hash is 40 hexadecimal or 32 base32 characters. Anything else (local
/// files, other schemes, bare text) never leaves a client.
[[nodiscard]] bool isAcceptedLink(const QString& link);

} // namespace MagnetLink
