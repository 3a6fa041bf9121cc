#include "Design/TypeScale.h"

#include <QStringList>

namespace {

constexpr qreal PointsPerPixel = 72.0 / 96.0;
constexpr qreal DisplaySize = 20; // design points from which the display cut is used

} // namespace

namespace TypeScale {

QFont font(TextStyle style)
{
    switch (style) {
    case TextStyle::hero:
        return system(46, QFont::Bold);
    case TextStyle::title:
        return system(28, QFont::Bold);
    case TextStyle::section:
        return system(19, QFont::DemiBold);
    case TextStyle::cardTitle:
        return system(13.5, QFont::DemiBold);
    case TextStyle::body:
        break;
    case TextStyle::caption:
        return system(11.5, QFont::Medium);
    case TextStyle::badge:
        // Inter has no rounded cut: the badge keeps the bold weight.
        return system(10, QFont::Bold);
    }
    return system(13.5, QFont::Normal);
}

QFont system(qreal size, QFont::Weight weight)
{
    QFont font;
    const QString inter = size >= DisplaySize ? QStringLiteral("Inter Display") : QStringLiteral("Inter");
    // Emoji (the critics' tomato) come from the colour emoji font when Inter lacks them.
    font.setFamilies({ inter, QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji") });
    font.setPointSizeF(size * PointsPerPixel);
    font.setWeight(weight);
    return font;
}

} // namespace TypeScale
