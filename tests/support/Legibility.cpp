/*
 * Finds the visible texts of a scene and measures each against its background in a grabbed image.
 * Boxes and colours come from the live items while the background comes from the image, so both
 * must show the same moment.
 */
#include "Legibility.h"

#include <QHash>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve of each channel before weighting; the weights add up to 1, so white gives
// 1 and black 0.
double luminance(QColor colour)
{
    auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

/// The colour most pixels of `area` have.
QColor commonColour(const QImage& image, QRect area)
{
    QHash<QRgb, int> counts;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // An area wholly outside the image leaves nothing counted and gives an invalid colour.
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? QColor() : QColor::fromRgb(most.key());
}

/// The visible text items under `item`, itself included.
void collectTexts(QQuickItem* item, QList<QQuickItem*>& found)
{
    // Leaves out the whole subtree, since children of a fully transparent item are not seen
    // either.
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectTexts(child, found);
}

QList<QQuickItem*> textItems(QQuickItem* root)
{
    QList<QQuickItem*> found;
    collectTexts(root, found);
    return found;
}

} // namespace

namespace Legibility {

double contrast(QColor one, QColor other)
{
    const double first = luminance(one);
    const double second = luminance(other);
    // Argument order does not matter: black and white give 1.05 / 0.05 = 21 either way.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QStringList unreadable(const QImage& image, QQuickItem* root, double minimum)
{
    QStringList found;
    const qreal ratio = image.devicePixelRatio();
    for (QQuickItem* text : textItems(root)) {
        const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        // Scene units become image pixels: at a ratio of 2, a box starting at 10,20 starts at
        // pixel 20,40. Fractions round outwards, so the whole box is counted.
        const QRect pixels(QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect());
        const QColor behind = commonColour(image, pixels);
        // A translucent text is seen blended with what is behind it.
        const QColor colour = text->property("color").value<QColor>();
        const float alpha = colour.alphaF();
        // White at alpha 0.5 over black becomes mid grey; opaque text keeps its own colour.
        const QColor ink = QColor::fromRgbF(colour.redF() * alpha + behind.redF() * (1 - alpha),
            colour.greenF() * alpha + behind.greenF() * (1 - alpha),
            colour.blueF() * alpha + behind.blueF() * (1 - alpha));
        if (contrast(ink, behind) < minimum)
            found.append(text->property("text").toString());
    }
    return found;
}

QStringList texts(QQuickItem* root)
{
    QStringList found;
    for (QQuickItem* text : textItems(root))
        found.append(text->property("text").toString());
    return found;
}

} // namespace Legibility
