#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// The three layers of the window canvas: the near-black vertical gradient, the accent's glow above
/// the top-left corner and a blue glow beyond the bottom-right corner. `VimboCanvas` gives it the
/// theme's accent.
///
/// Shown as one picture painted for its size and accent, which canvases of the same size and accent
/// share (the column's and the floating row's band): a painted item holds two window-sized pictures
/// of its own, and every page of them is a page fault, the dearest part of a launch here.
class CanvasGradients : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged FINAL)

public:
    explicit CanvasGradients(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    /// The canvas of `pixels`, at `scale` pixels a point, opaque.
    [[nodiscard]] static QImage picture(QSize pixels, qreal scale, const QColor& accent);

    /// A glow of `colour` fading to clear between `inner` and `outer` points from `centre`.
    static void paintGlow(
        QPainter& painter, const QRectF& area, QPointF centre, qreal inner, qreal outer, const QColor& colour);

Q_SIGNALS:
    void accentChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    /// What a picture is painted for.
    struct Look
    {
        QSize pixels;
        qreal scale = 1;
        QColor accent;
        bool operator==(const Look&) const = default;
    };

    [[nodiscard]] static QImage sharedPicture(const Look& look);

    QColor m_accent;
    Look m_shown; ///< the look of the picture the node shows
};
