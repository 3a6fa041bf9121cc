/*
 * Builds the interface's fixed colours afresh on each call, from sRGB fractions between 0 and 1.
 * Text, hairline and surface colours are all white and differ only in alpha, so what lies beneath
 * them shows through.
 */
#include "Design/Palette.h"

namespace {

QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

namespace Palette {

// clang-format off
QColor gold() { return QColor::fromRgbF(0.98f, 0.78f, 0.35f); }
QColor fresh() { return QColor::fromRgbF(0.36f, 0.83f, 0.55f); }
QColor rotten() { return QColor::fromRgbF(0.55f, 0.62f, 0.68f); }
QColor warning() { return QColor::fromRgbF(1.0f, 0.62f, 0.04f); }
QColor failure() { return QColor::fromRgbF(1.0f, 0.27f, 0.23f); }
QColor canvasTop() { return QColor::fromRgbF(0.055f, 0.055f, 0.07f); }
QColor canvasBottom() { return QColor::fromRgbF(0.026f, 0.026f, 0.035f); }
QColor primaryText() { return white(1); }
QColor secondaryText() { return white(0.68); }
QColor tertiaryText() { return white(0.42); }
QColor hairline() { return white(0.09); }
QColor surface() { return white(0.06); }
QColor surfaceStrong() { return white(0.11); }
// clang-format on

QColor withOpacity(QColor colour, qreal opacity)
{
    // Multiplies the alpha instead of replacing it: secondaryText() at 0.5 ends at 0.34. The
    // parameter is a copy, so the caller's colour stays unchanged.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace Palette
