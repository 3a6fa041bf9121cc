#pragma once

#include "Models/VimboProfile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

/// The one way an avatar written by another account becomes a picture: a JPEG of at most 48 KiB
/// (the 65,536 characters of Base64 a profile carries at most), 256 px a side and a few dozen scans
/// (`OutsidePicture`), in standard Base64; anything else is no picture. The size and the scans are
/// read before any pixel is decoded. Blocking: the screens get avatars through `AvatarDiscs`, which
/// decodes them off the interface thread.
namespace AvatarImage {

/// The side of the thumbnail the program writes, in pixels.
constexpr int WrittenSide = 128;
/// Twice that: a square drawn in points on a dense screen has twice as many pixels a side.
constexpr int MaximumSide = 2 * WrittenSide;

[[nodiscard]] std::optional<QImage> decode(const QString& base64);

/// The avatar as the screens draw it: the centre square cut as a disc of at most 136 pixels, a PNG
/// in a data address; none when `decode` makes no picture of it.
[[nodiscard]] std::optional<QUrl> disc(const QString& base64);

/// The SHA-256 of the text: what an avatar is known by, without keeping or comparing the text.
/// Linear in the text: off the interface thread.
[[nodiscard]] QByteArray digest(const QString& base64);

} // namespace AvatarImage
