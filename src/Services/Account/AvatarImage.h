#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

/// The one way an avatar written by another account becomes a picture: a JPEG of at most 256 KiB,
/// 1024 px a side and a few dozen scans (`OutsidePicture`), in standard Base64; anything else is no
/// picture. The size and the scans are read before any pixel is decoded. Blocking: the screens get
/// avatars through `AvatarDiscs`, which decodes them off the interface thread.
namespace AvatarImage {

constexpr qsizetype MaximumBytes = 256 * 1024;
constexpr int MaximumSide = 1024;

[[nodiscard]] std::optional<QImage> decode(const QString& base64);

/// The avatar as the screens draw it: the centre square cut as a disc of at most 136 pixels, a PNG
/// in a data address; none when `decode` makes no picture of it.
[[nodiscard]] std::optional<QUrl> disc(const QString& base64);

} // namespace AvatarImage
