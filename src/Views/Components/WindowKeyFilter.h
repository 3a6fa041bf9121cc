#pragma once

#include <QPointer>
#include <QQuickItem>

class QKeyEvent;

/// Placed in a window, sees the window's key presses and releases before the item with the
/// keyboard's focus does: the base of the keyboard conventions that Qt Quick leaves to a program.
class WindowKeyFilter : public QQuickItem
{
    Q_OBJECT

public:
    using QQuickItem::QQuickItem;

protected:
    /// A key press or release of the window; true when it is taken and goes no further.
    [[nodiscard]] virtual bool keyEvent(QKeyEvent& key) = 0;
    /// The item has entered `window`, or left its window for none.
    virtual void windowEntered(QQuickWindow* window);
    [[nodiscard]] QQuickWindow* watched() const { return m_window; }

    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QPointer<QQuickWindow> m_window;
};
