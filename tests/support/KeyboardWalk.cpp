#include "KeyboardWalk.h"

#include "TestWait.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QQuickItem* item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString type = QString::fromLatin1(item->metaObject()->className());
    return type.left(type.indexOf(u"_QML"));
}

double shownOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

void collectRings(QQuickItem* item, QList<QQuickItem*>& rings)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == u"focusRing")
        rings.append(item);
    for (QQuickItem* child : item->childItems())
        collectRings(child, rings);
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QQuickItem* itemViewAround(const QQuickItem* item)
{
    for (QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->inherits("QQuickItemView"))
            return around;
    }
    return nullptr;
}

/// The view's cell that holds `item`.
const QQuickItem* cellOf(const QQuickItem* view, const QQuickItem* item)
{
    auto* content = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    while (content && item && item->parentItem() != content)
        item = item->parentItem();
    return content ? item : nullptr;
}

QRectF rectIn(const QQuickItem* item, const QQuickItem* in)
{
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

// Whether `second` reads before `first`: above it, or on its line and to its left. A card lifted
// by the focus sits a little higher than its neighbours: a line is where most of both lies.
bool readsBefore(const QRectF& second, const QRectF& first)
{
    const qreal shared = std::min(first.bottom(), second.bottom()) - std::max(first.top(), second.top());
    if (shared >= std::min(first.height(), second.height()) / 2)
        return second.left() < first.left();
    return second.top() < first.top();
}

} // namespace

namespace KeyboardWalk {

namespace {

// A view may have let the first stop's delegate go and made it anew: then it is known by its name.
bool backAtStart(const Stop& start, const QQuickItem* focused)
{
    return start.item ? focused == start.item : nameOf(focused) == start.name;
}

} // namespace

QList<Stop> tabThrough(QQuickWindow& window, int limit, bool backwards)
{
    QList<Stop> stops;
    for (int press = 0; press < limit; ++press) {
        if (backwards)
            QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem* focused = window.activeFocusItem();
        if (!focused || (!stops.isEmpty() && backAtStart(stops.first(), focused)))
            break;
        // A scope that holds the focus when no control does is no stop. A ring may take a moment
        // to show, behind a control's own entrance.
        if (focused->activeFocusOnTab()) {
            QQuickItem* view = itemViewAround(focused);
            const QQuickItem* cell = cellOf(view, focused);
            stops.append({ focused, nameOf(focused), TestWait::until([&] { return ringAround(focused); }, 5s),
                inView(focused), view, cell ? QRectF(cell->position(), cell->size()) : QRectF(),
                cell ? rectIn(focused, cell) : QRectF() });
        }
    }
    return stops;
}

bool ringAround(QQuickItem* item)
{
    if (!item || !item->window())
        return false;
    QList<QQuickItem*> rings;
    collectRings(item->window()->contentItem(), rings);
    // Around the control, or around the part of it that it marks (a card's picture).
    const QRectF area = sceneRect(item).adjusted(1, 1, -1, -1);
    for (const QQuickItem* ring : std::as_const(rings)) {
        if (shownOpacity(ring) > 0.5 && (sceneRect(ring).contains(area) || item->isAncestorOf(ring)))
            return true;
    }
    return false;
}

bool inView(const QQuickItem* item)
{
    const QRectF area = sceneRect(item).adjusted(1, 1, -1, -1);
    if (!QRectF(QPointF(), item->window()->size()).contains(area))
        return false;
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->inherits("QQuickFlickable") && !sceneRect(around).contains(area))
            return false;
    }
    return true;
}

std::string outOfView(const QList<Stop>& stops)
{
    QStringList out;
    for (const Stop& stop : stops) {
        if (!stop.inView)
            out.append(stop.name);
    }
    return out.join(u", ").toStdString();
}

std::string outOfOrder(const QList<Stop>& stops)
{
    QStringList out;
    for (qsizetype index = 1; index < stops.size(); ++index) {
        const Stop& before = stops[index - 1];
        const Stop& stop = stops[index];
        if (!stop.view || stop.view != before.view)
            continue;
        const bool sameCell = stop.cell == before.cell;
        if (sameCell ? readsBefore(stop.inCell, before.inCell) : readsBefore(stop.cell, before.cell))
            out.append(u"%1 at %2,%3"_s.arg(before.name).arg(before.cell.x()).arg(before.cell.y()));
    }
    return out.join(u", ").toStdString();
}

std::string withoutRing(const QList<Stop>& stops)
{
    QStringList missing;
    for (const Stop& stop : stops) {
        if (!stop.ringShown)
            missing.append(stop.name);
    }
    return missing.join(u", ").toStdString();
}

QStringList names(const QList<Stop>& stops)
{
    QStringList all;
    for (const Stop& stop : stops)
        all.append(stop.name);
    return all;
}

} // namespace KeyboardWalk
