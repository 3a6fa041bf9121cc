#include "SettledClick.h"

#include "SceneSettle.h"
#include "TestWait.h"

#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <utility>

namespace SettledClick {

namespace {

// The item and what holds it (positioners, layouts) have no layout pending, and nothing moves in
// the layer it lies in (the window's content, or its popups): what moves in another layer moves
// no control of this one. Pictures may go on loading: they change no control's place here.
bool laidOut(const QQuickItem& item)
{
    QQuickItem* layer = const_cast<QQuickItem*>(&item);
    for (const QQuickItem* holder = &item; holder; holder = holder->parentItem()) {
        if (QQuickTest::qIsPolishScheduled(holder))
            return false;
        if (holder->parentItem() && holder->parentItem()->parentItem())
            layer = holder->parentItem();
    }
    return SceneSettle::isSettled(*layer, SceneSettle::Loads::mayRun);
}

} // namespace

std::optional<QPoint> place(const QQuickItem& item, std::optional<QPointF> at)
{
    QQuickWindow* window = item.window();
    if (!window)
        return std::nullopt;
    std::optional<QRectF> last;
    const bool settled = TestWait::until([&] {
        if (!item.isVisible() || !laidOut(item))
            return false;
        const QRectF now = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
        return !now.isEmpty() && std::exchange(last, now) == now;
    });
    if (!settled)
        return std::nullopt;
    return item.mapToScene(at.value_or(QPointF(item.width() / 2, item.height() / 2))).toPoint();
}

bool click(const QQuickItem& item, Qt::MouseButton button, std::optional<QPointF> at)
{
    const std::optional<QPoint> point = place(item, at);
    if (point)
        QTest::mouseClick(item.window(), button, {}, *point);
    return point.has_value();
}

} // namespace SettledClick
