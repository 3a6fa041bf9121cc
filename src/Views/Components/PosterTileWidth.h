#pragma once

#include "Persistence/AppSettings.h"

/// A poster tile's width in grids and rows: the density the user chose, larger in TV mode where
/// the screen is seen from afar.
[[nodiscard]] inline qreal posterTileWidth(AppSettings::PosterDensity density, bool tvMode)
{
    constexpr qreal TVModeScale = 1.45;
    qreal width = 186;
    switch (density) {
    case AppSettings::PosterDensity::compact:
        width = 148;
        break;
    case AppSettings::PosterDensity::comfortable:
        width = 186;
        break;
    case AppSettings::PosterDensity::large:
        width = 232;
        break;
    }
    return tvMode ? width * TVModeScale : width;
}
