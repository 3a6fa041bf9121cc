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
    Q_PROPERTY(QColor top READ top WRITE setTop NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor middle READ middle WRITE setMiddle NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor bottom READ bottom WRITE setBottom NOTIFY appearanceChanged FINAL)

public:
    explicit GradientRim(QQuickItem* parent = nullptr);

    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QColor top() const { return m_top; }
    void setTop(const QColor& colour);
    [[nodiscard]] QColor middle() const { return m_middle; }
    void setMiddle(const QColor& colour);
    [[nodiscard]] QColor bottom() const { return m_bottom; }
    void setBottom(const QColor& colour);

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
