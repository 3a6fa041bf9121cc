#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

/// Tells when a left click lands in its window more than 4 points outside its own rectangle. It
/// watches the window's events without taking any: the click reaches its target first, and
/// `clickedOutside` follows from the event loop. Clicks in other windows are never seen.
class ClickOutside : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    /// Clicks this close to the edge still count as inside, in points.
    static constexpr qreal Margin = 4;

    explicit ClickOutside(QQuickItem* parent = nullptr);
    ~ClickOutside() override;

Q_SIGNALS:
    void clickedOutside();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickWindow> m_window;
};
