#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// A one-point outline drawn inside a rounded rectangle, painted with a vertical gradient through
/// three evenly spaced colours: the rim of the liquid buttons, lit from above.
class GradientRim : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY appearanceChanged FINAL)

public:
    explicit GradientRim(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QColor topColor() const { return m_top; }
    void setTopColor(const QColor& colour);
    [[nodiscard]] QColor middleColor() const { return m_middle; }
    void setMiddleColor(const QColor& colour);
    [[nodiscard]] QColor bottomColor() const { return m_bottom; }
    void setBottomColor(const QColor& colour);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    template <typename T> void assign(T& field, const T& value);

    qreal m_radius = 0;
    QColor m_top;
    QColor m_middle;
    QColor m_bottom;
};
