#pragma once

#include <QColor>

/// The fixed colours of the interface (sRGB). The interface is dark: text and surfaces are white at
/// fixed opacities over near-black canvases. The accent colours come from the theme (AppThemes).
namespace Palette {

[[nodiscard]] QColor gold(); ///< filled stars, the IMDb pill, middling Metacritic scores, the user's rating
[[nodiscard]] QColor fresh(); ///< critics 60 % or more, Metacritic 61 or more
[[nodiscard]] QColor rotten(); ///< critics under 60 %
[[nodiscard]] QColor warning(); ///< orange: a state that needs a look (a missing program, a stale address)
[[nodiscard]] QColor failure(); ///< red: a check that failed
[[nodiscard]] QColor canvasTop(); ///< top of the window canvas; glass panels with effects reduced
[[nodiscard]] QColor canvasBottom(); ///< bottom of the window canvas and of the backdrop's fade
[[nodiscard]] QColor primaryText(); ///< titles and values
[[nodiscard]] QColor secondaryText();
[[nodiscard]] QColor tertiaryText(); ///< captions, labels, empty stars, separator dots
[[nodiscard]] QColor hairline(); ///< the one-point outline of glass panels
[[nodiscard]] QColor surface(); ///< light fills
[[nodiscard]] QColor surfaceStrong(); ///< stronger fills

/// `colour` at `opacity` (0 to 1) times its own.
[[nodiscard]] QColor withOpacity(QColor colour, qreal opacity);

} // namespace Palette
