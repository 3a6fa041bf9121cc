/*
 * Paints the outline from a radius and three colours; each setter goes through one helper that
 * announces a change and schedules a repaint.
 */
#include "GradientRim.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

GradientRim::GradientRim(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T> void GradientRim::assign(T& field, const T& value)
{
    // Setting an equal value neither signals nor repaints.
    if (field == value)
        return;
    field = value;
    Q_EMIT appearanceChanged();
    update();
}

void GradientRim::setRadius(qreal radius)
{
    assign(m_radius, radius);
}

void GradientRim::setTopColor(const QColor& colour)
{
    assign(m_top, colour);
}

void GradientRim::setMiddleColor(const QColor& colour)
{
    assign(m_middle, colour);
}

void GradientRim::setBottomColor(const QColor& colour)
{
    assign(m_bottom, colour);
}

void GradientRim::paint(QPainter* painter)
{
    constexpr qreal LineWidth = 1; // points
    // The gradient runs over the item's full height, so the middle colour falls halfway down the
    // sides.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(0.5, m_middle);
    gradient.setColorAt(1, m_bottom);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QBrush(gradient), LineWidth));
    painter->setBrush(Qt::NoBrush);
    // Half the line inside the edge: the whole stroke stays within the shape.
    const QRectF inner = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At 100 by 40 the inner rectangle is 99 by 39, so a radius of 50 becomes 19.5. Below one
    // point in size the limit turns negative, hence the floor of 0.
    const qreal radius = qMax<qreal>(0, qMin(m_radius, qMin(inner.width(), inner.height()) / 2));
    painter->drawRoundedRect(inner, radius, radius);
}
