#include "CanvasGradients.h"

#include "Design/Palette.h"
#include "Platform/PagesInPlace.h"

#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <cmath>
#include <vector>

namespace {

void paintCanvas(QPainter& painter, const QRectF& area, const QColor& accent)
{
    QLinearGradient vertical(area.topLeft(), area.bottomLeft());
    vertical.setColorAt(0, Palette::canvasTop());
    vertical.setColorAt(1, Palette::canvasBottom());
    painter.fillRect(area, vertical);
    // Centres in unit points of the area: just above the top-left corner, just beyond the bottom-right.
    const QPointF topLeft(0.15 * area.width(), -0.05 * area.height());
    const QPointF bottomRight(0.95 * area.width(), 1.05 * area.height());
    CanvasGradients::paintGlow(painter, area, topLeft, 10, 720, Palette::withOpacity(accent, 0.16));
    CanvasGradients::paintGlow(painter, area, bottomRight, 20, 620, QColor::fromRgbF(0.2f, 0.35f, 0.75f, 0.1f));
}

} // namespace

void CanvasGradients::paintGlow(
    QPainter& painter, const QRectF& area, QPointF centre, qreal inner, qreal outer, const QColor& colour)
{
    QRadialGradient glow(centre, outer, centre, inner);
    QColor clear = colour;
    clear.setAlpha(0);
    glow.setColorAt(0, colour);
    glow.setColorAt(1, clear);
    painter.fillRect(area, glow);
}

CanvasGradients::CanvasGradients(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CanvasGradients::setAccent(const QColor& accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    Q_EMIT accentChanged();
    update();
}

QImage CanvasGradients::picture(QSize pixels, qreal scale, const QColor& accent)
{
    QImage picture(pixels, QImage::Format_RGB32);
    // A window-sized picture is a thousand pages or more, all written at once.
    PagesInPlace::make(picture.bits(), std::size_t(picture.sizeInBytes()));
    picture.setDevicePixelRatio(scale);
    QPainter painter(&picture);
    paintCanvas(painter, QRectF(QPointF(), QSizeF(pixels) / scale), accent);
    return picture;
}

// Render threads of several windows may ask at once. A picture the list alone still holds is
// shown nowhere any more.
QImage CanvasGradients::sharedPicture(const Look& look)
{
    static QMutex lock;
    static std::vector<std::pair<Look, QImage>> pictures;
    const QMutexLocker locked(&lock);
    std::erase_if(pictures, [](const auto& entry) { return entry.second.isDetached(); });
    for (const auto& [each, shown] : pictures) {
        if (each == look)
            return shown;
    }
    return pictures.emplace_back(look, picture(look.pixels, look.scale, look.accent)).second;
}

QSGNode* CanvasGradients::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    const qreal scale = window()->effectiveDevicePixelRatio();
    const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    if (pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* image = static_cast<QSGImageNode*>(node);
    const Look look { pixels, scale, m_accent };
    if (!image) {
        image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    if (!image->texture() || look != m_shown) {
        // Opaque: what lies under the canvas is not drawn.
        image->setTexture(window()->createTextureFromImage(sharedPicture(look)));
        m_shown = look;
    }
    image->setRect(boundingRect());
    return image;
}

void CanvasGradients::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void CanvasGradients::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}
