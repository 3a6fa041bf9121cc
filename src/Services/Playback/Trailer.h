#pragma once

#include <QString>
#include <QUrl>
#include <optional>

/// Trailers are YouTube videos, played in a small page of the program's own around the YouTube
/// IFrame player, or opened in the user's browser.
namespace Trailer {

/// The program's web origin: the page's base address and the player's "origin" parameter.
inline const QString WebOrigin = QStringLiteral("https://vimbo.app");

/// The video identifier of a trailer address: the "v" item of a watch address, else the last path
/// piece of an embed address ("/embed/ID") or of a one- or two-piece path, when it has at least 6
/// characters. None otherwise.
[[nodiscard]] std::optional<QString> videoIdentifier(const QString& address);

/// Whether an identifier may stand in a page or an address: 6 to 64 letters, digits, "_" or "-".
[[nodiscard]] bool isSafeIdentifier(const QString& identifier);

/// The watch address rebuilt from the address's identifier, when it is a safe one.
[[nodiscard]] std::optional<QUrl> watchAddress(const QString& address);

/// The French message of a YouTube player error code.
[[nodiscard]] QString failureMessage(int code);

/// The HTML page around the YouTube player for a trailer address; an identifier that is missing or
/// unsafe leaves the player's "videoId" empty, and YouTube then reports its own error.
[[nodiscard]] QString page(const QString& address);

} // namespace Trailer
