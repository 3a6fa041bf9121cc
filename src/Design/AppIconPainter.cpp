/*
 * Paints the icon in layers on a square canvas measured in points: a blurred shadow, a dark plate,
 * a faint disc under an open ring, then a triangle. The shadow is prepared on an image of its own,
 * already in pixels, while the other layers are drawn in points through the painter's scale. Only
 * the disc, the ring and the triangle take the theme's accent. Applying a theme renders the
 * picture, then installs it on the application and its open windows.
 */
#include "Design/AppIconPainter.h"

#include "Design/ImageEffects.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWindow>

namespace {

constexpr qreal Canvas = 1024.0; // points
constexpr qreal Body = 824.0; // side of the icon body, points
constexpr qreal Scale = 0.5; // pixels per point
constexpr qreal TriangleSide = 0.17 * Body;

// A body of 824 points starts at (100, 100), which leaves a margin of 100 points on each side for
// the shadow to spread into.
QRectF centred(qreal width, qreal height)
{
    return QRectF((Canvas - width) / 2, (Canvas - height) / 2, width, height);
}

QRectF plateRect()
{
    return centred(Body, Body);
}

constexpr qreal PlateRadius = 0.2237 * Body;

/// Black at opacity 0.26 under the whole body, 11 points lower, blurred by 18 points. Drawn and
/// blurred at half the pixels, then enlarged: a blur this wide keeps no detail the half loses, and
/// the launch waits on this picture.
QImage shadow(int pixels)
{
    constexpr qreal Reduction = 2;
    const int reduced = qRound(pixels / Reduction);
    QImage layer(reduced, reduced, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points become reduced pixels: 0.5 / 2 = 0.25, so the 1024 points fill the 256-pixel layer.
    // The blur below follows the same factor, 18 points becoming 4.5.
    painter.scale(Scale / Reduction, Scale / Reduction);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.26f));
    painter.drawRoundedRect(plateRect().translated(0, 11), PlateRadius, PlateRadius);
    painter.end();
    return ImageEffects::blurred(layer, 18 * Scale / Reduction)
        .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawPlate(QPainter& painter)
{
    const QRectF plate = plateRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.125f, 0.125f, 0.141f));
    painter.drawRoundedRect(plate, PlateRadius, PlateRadius);
    // The border is drawn wholly inside the plate.
    const qreal border = 0.005 * Body;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), border));
    // A pen straddles its path, so the rectangle and its corner radius both shrink by half the
    // border: 2.06 of its 4.12 points.
    const QRectF inner = plate.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.drawRoundedRect(inner, PlateRadius - border / 2, PlateRadius - border / 2);
}

void drawRing(QPainter& painter, const QColor& accent)
{
    QColor disc = accent;
    disc.setAlphaF(0.13f);
    // The disc's radius is about 207 points and the ring's centre line lies at 209, so the
    // 76-point stroke drawn next covers the disc's edge, except across the gap.
    const qreal discSide = (0.6 - 1.05 * 0.092) * Body;
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centred(discSide, discSide));

    // 83 % of the outline, its gap centred on the rightmost point where the triangle points.
    const qreal ringSide = (0.6 - 0.092) * Body;
    QPen pen(accent, 0.092 * Body);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
    // 30.6° and spanning 298.8° leaves 30.6° open on either side of the right-hand point, before
    // the round caps narrow the gap.
    painter.drawArc(centred(ringSide, ringSide), qRound(0.085 * 360 * 16), qRound(0.83 * 360 * 16));
}

void drawTriangle(QPainter& painter, const QColor& accent)
{
    // The triangle's centre of mass lies left of its frame's middle; the shift of about 5.6 points
    // to the right makes up part of that.
    const QRectF frame = centred(TriangleSide, 1.06 * TriangleSide).translated(0.04 * TriangleSide, 0);
    const qreal w = frame.width();
    const qreal h = frame.height();
    QPainterPath path;
    path.moveTo(frame.left() + 0.06 * w, frame.top() + 0.03 * h);
    path.lineTo(frame.left() + 0.96 * w, frame.center().y());
    path.lineTo(frame.left() + 0.06 * w, frame.bottom() - 0.03 * h);
    path.closeSubpath();
    // Outlining in the fill's own colour rounds the corners and widens the shape by half the pen,
    // about 11 points.
    QPen pen(accent, 0.16 * TriangleSide);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(accent);
    painter.drawPath(path);
}

} // namespace

namespace AppIconPainter {

QImage render(AppTheme theme)
{
    const int pixels = qRound(Canvas * Scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawn before the scale is set: the shadow is already at the image's size and would otherwise
    // be halved.
    painter.drawImage(0, 0, shadow(pixels));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Scale, Scale);
    const QColor accent = AppThemes::accent(theme);
    drawPlate(painter);
    drawRing(painter, accent);
    drawTriangle(painter, accent);
    return image;
}

void apply(AppTheme theme)
{
    const QImage image = render(theme);
    if (image.isNull())
        return;
    install(QIcon(QPixmap::fromImage(image)));
}

void install(const QIcon& icon)
{
    QGuiApplication::setWindowIcon(icon);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        window->setIcon(icon);
}

} // namespace AppIconPainter
