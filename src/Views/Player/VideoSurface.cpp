/*
 * Draws the player's latest frame as a textured scene graph node. Each frameReady signal schedules
 * an update, and the next render pass takes the latest image, so several frames arriving between
 * two passes cost one upload. Resizing goes through a floor that keeps the item from getting too
 * small.
 */
#include "VideoSurface.h"

#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/VideoSurfaceSize.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>

VideoSurface::VideoSurface(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

QObject* VideoSurface::player() const
{
    return m_player;
}

void VideoSurface::setPlayer(QObject* player)
{
    // An object of another type casts to null and is handled as no player.
    auto* native = qobject_cast<NativePlayer*>(player);
    if (native == m_player)
        return;
    // Without this, frames of the previous player would go on scheduling updates here.
    disconnect(m_frameConnection);
    m_player = native;
    if (m_player) {
        m_player->setSurface(this);
        m_frameConnection = connect(&m_player->frames(), &VideoFrames::frameReady, this, &QQuickItem::update);
    }
    Q_EMIT playerChanged();
    update();
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    const QSizeF floored = VideoSurfaceSize::floored(newGeometry.size());
    // setSize calls geometryChange again; the comparison ends the recursion once the floor leaves
    // the size as it is.
    if (floored != newGeometry.size())
        setSize(floored);
}

QSGNode* VideoSurface::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const QImage frame = m_player ? m_player->frames().latest() : QImage();
    // Returning null after deleting the old node leaves the item blank.
    if (frame.isNull() || !window()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        // Each pass creates a new texture; owning it makes the node delete the previous one in
        // setTexture.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(window()->createTextureFromImage(frame));
    // A 1920 × 1080 frame in an 800 × 600 item becomes 800 × 450, placed at y = 75.
    const QSizeF fitted = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatio);
    node->setRect(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
    return node;
}
