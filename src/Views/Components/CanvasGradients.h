#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The three layers of the window canvas: the near-black vertical gradient, the accent's glow above
/// the top-left corner and a blue glow beyond the bottom-right corner. `VimboCanvas` gives it the
/// theme's accent.
class CanvasGradients : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged FINAL)

public:
    explicit CanvasGradients(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    void paint(QPainter* painter) override;

    /// A glow of `colour` fading to clear between `inner` and `outer` points from `centre`.
    static void paintGlow(
        QPainter& painter, const QRectF& area, QPointF centre, qreal inner, qreal outer, const QColor& colour);

Q_SIGNALS:
    void accentChanged();

private:
    QColor m_accent;
};
