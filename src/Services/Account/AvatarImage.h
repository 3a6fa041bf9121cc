#pragma once

#include <QImage>
#include <QString>
#include <optional>

/// The one way an avatar written by another account becomes a picture: a JPEG of at most 256 KiB
/// and 1024 px a side, in standard Base64; anything else is no picture. The size is read from the
/// header before any pixel is decoded.
namespace AvatarImage {

constexpr qsizetype MaximumBytes = 256 * 1024;
constexpr int MaximumSide = 1024;

[[nodiscard]] std::optional<QImage> decode(const QString& base64);

} // namespace AvatarImage
