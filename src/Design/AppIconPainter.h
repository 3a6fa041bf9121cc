#pragma once

#include "Design/AppTheme.h"

#include <QIcon>
#include <QImage>

/// Draws the application icon in a theme's accent colour and installs it as the window icon.
namespace AppIconPainter {

/// The icon artwork: a 512 × 512 transparent image (the 1024-point canvas at scale 0.5).
[[nodiscard]] QImage render(AppTheme theme);

/// Renders the icon for `theme` and installs it (see `install`); a failed rendering leaves the
/// previous icon in place.
void apply(AppTheme theme);

/// Makes `icon` the application's window icon and the icon of every window already open: Qt gives
/// the application's icon only to windows made after it.
void install(const QIcon& icon);

} // namespace AppIconPainter
