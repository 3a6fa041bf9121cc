#pragma once

#include <QSizeF>

/// Size rules of the player's video surface, in points.
namespace VideoSurfaceSize {

/// The surface never shrinks under 64 × 36, so libVLC is never handed a degenerate size.
[[nodiscard]] inline QSizeF floored(QSizeF size)
{
    return { size.width() <= 64 ? 64.0 : size.width(), size.height() <= 36 ? 36.0 : size.height() };
}

/// Rendering starts only on a surface of at least 160 × 90.
[[nodiscard]] inline bool largeEnough(QSizeF size)
{
    return size.width() >= 160 && size.height() >= 90;
}

} // namespace VideoSurfaceSize
