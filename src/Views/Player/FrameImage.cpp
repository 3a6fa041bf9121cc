/*
 * Paints an in-memory image over the whole item, cropping it evenly to the item's proportions and
 * clipping it to rounded corners.
 */
#include "FrameImage.h"

#include <QPainter>
#include <QPainterPath>

FrameImage::FrameImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FrameImage::setImage(const QImage& image)
{
    // The key identifies the image data without comparing pixels: a plain copy is skipped.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void FrameImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void FrameImage::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    const QRectF target = boundingRect();
    // The part of the picture with the item's shape, centred.
    QSizeF source = target.size().scaled(m_image.size(), Qt::KeepAspectRatio);
    // A 1920×1080 picture in a square item gives a 1080×1080 source starting at x = 420, y = 0.
    const QRectF cropped(
        QPointF((m_image.width() - source.width()) / 2, (m_image.height() - source.height()) / 2), source);
    QPainterPath clip;
    clip.addRoundedRect(target, m_radius, m_radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // The clip must be set before drawing, or the corners stay square.
    painter->setClipPath(clip);
    painter->drawImage(target, m_image, cropped);
}
