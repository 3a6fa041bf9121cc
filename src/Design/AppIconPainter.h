#pragma once

#include "Design/AppTheme.h"

#include <QImage>

/// Draws the application icon in a theme's accent colour and installs it as the window icon.
namespace AppIconPainter {

/// The icon artwork: a 512 × 512 transparent image (the 1024-point canvas at scale 0.5).
[[nodiscard]] QImage render(AppTheme theme);

/// Renders the icon for `theme` and makes it the application's window icon; a failed rendering
/// leaves the previous icon in place.
void apply(AppTheme theme);

} // namespace AppIconPainter
