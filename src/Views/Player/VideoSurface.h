#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class NativePlayer;

/// Shows the player's latest picture, scaled to fit with its aspect ratio kept. It never takes a
/// size under 64 × 36, and tells the player where it is so that rendering waits for it.
class VideoSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* player READ player WRITE setPlayer NOTIFY playerChanged FINAL)

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);

    [[nodiscard]] QObject* player() const;
    void setPlayer(QObject* player);

Q_SIGNALS:
    void playerChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<NativePlayer> m_player;
    QMetaObject::Connection m_frameConnection;
};
