/*
 * Paints the questionnaire's background and asks for a repaint when the glow's colour really
 * changes.
 */
#include "FondEnvies.h"

#include "Components/CanvasGradients.h"
#include "Design/Palette.h"

#include <QPainter>

FondEnvies::FondEnvies(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    // Opaque painting promises that paint covers the whole item. The fillRect there keeps that
    // promise, so it must stay full size and come before the translucent glow.
    setOpaquePainting(true);
}

void FondEnvies::setLueur(const QColor& lueur)
{
    if (m_lueur == lueur)
        return;
    m_lueur = lueur;
    Q_EMIT lueurChanged();
    update();
}

void FondEnvies::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, Palette::canvasBottom());
    CanvasGradients::paintGlow(
        *painter, area, QPointF(area.width() / 2, 0), 40, 620, Palette::withOpacity(m_lueur, 0.18));
}
