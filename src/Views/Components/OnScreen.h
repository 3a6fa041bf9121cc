#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWindow;

/// Whether the area it fills can be seen now: shown with every ancestor, none of them faded out,
/// inside what its window and its clipping ancestors leave in view, in a window that is shown,
/// exposed and not minimised, and not covered by another of the program's windows in full screen
/// on the same screen. What turns, ticks or animates for the eye follows it, so that nothing draws
/// frames that no one sees. While shown it looks again at each frame of its window (only a drawn
/// change can bring it into view), and whenever its window is shown, hidden, exposed or changes
/// state, or the active window changes.
class OnScreen : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool seen READ seen NOTIFY seenChanged FINAL)

public:
    explicit OnScreen(QQuickItem* parent = nullptr);
    ~OnScreen() override;

    [[nodiscard]] bool seen() const { return m_seen; }

    /// Whether `window` shows its content: visible, exposed and not minimised, and not under
    /// another of `windows` in full screen on its screen unless it is the active window itself.
    [[nodiscard]] static bool windowSeen(const QWindow& window, const QList<QWindow*>& windows, const QWindow* active);

Q_SIGNALS:
    void seenChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void check();
    [[nodiscard]] bool inView() const;

    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
    bool m_seen = false;
};
