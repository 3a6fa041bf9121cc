#include "CanvasGradients.h"

#include "Design/Palette.h"

#include <QPainter>
#include <QRadialGradient>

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
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(true);
}

void CanvasGradients::setAccent(const QColor& accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    Q_EMIT accentChanged();
    update();
}

void CanvasGradients::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    QLinearGradient vertical(area.topLeft(), area.bottomLeft());
    vertical.setColorAt(0, Palette::canvasTop());
    vertical.setColorAt(1, Palette::canvasBottom());
    painter->fillRect(area, vertical);
    // Centres in unit points of the area: just above the top-left corner, just beyond the bottom-right.
    const QPointF topLeft(0.15 * area.width(), -0.05 * area.height());
    const QPointF bottomRight(0.95 * area.width(), 1.05 * area.height());
    paintGlow(*painter, area, topLeft, 10, 720, Palette::withOpacity(m_accent, 0.16));
    paintGlow(*painter, area, bottomRight, 20, 620, QColor::fromRgbF(0.2f, 0.35f, 0.75f, 0.1f));
}
