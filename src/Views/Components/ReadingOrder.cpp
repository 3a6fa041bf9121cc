#include "ReadingOrder.h"

#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Qt's item views are private types: they are reached through their properties and invokables.
constexpr int PositionContain = 4; // ItemView.Contain
// Room kept around a control brought into view, for its focus ring.
constexpr qreal RevealMargin = 8; // points
// A move that makes a delegate is looked at again; a view entered inside a view entered makes two.
constexpr int MostMakings = 8;

/// One delegate of an item view.
struct Cell
{
    QQuickItem* view = nullptr;
    QQuickItem* item = nullptr;
    int index = -1;
};

bool isItemView(const QQuickItem* item)
{
    return item->inherits("QQuickItemView");
}

bool holds(const QQuickItem* outer, const QQuickItem* inner)
{
    return outer == inner || outer->isAncestorOf(inner);
}

QQuickItem* contentOf(const QQuickItem* view)
{
    return view->property("contentItem").value<QQuickItem*>();
}

int countOf(const QQuickItem* view)
{
    return view->property("count").toInt();
}

QQuickItem* madeAt(QQuickItem* view, int index)
{
    QQuickItem* made = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, index));
    return made;
}

/// The index of the cell `child` of the view's content, when its centre lies in its cell.
int placedIndex(QQuickItem* view, const QQuickItem* child)
{
    int index = -1;
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, child->x() + child->width() / 2),
        Q_ARG(qreal, child->y() + child->height() / 2));
    return index >= 0 && madeAt(view, index) == child ? index : -1;
}

/// The delegates the view has made, by index: one run of indices around any of them.
QMap<int, QQuickItem*> madeCells(QQuickItem* view)
{
    QMap<int, QQuickItem*> cells;
    const int count = countOf(view);
    int seed = -1;
    for (const QQuickItem* child : contentOf(view)->childItems()) {
        if ((seed = placedIndex(view, child)) >= 0)
            break;
    }
    // All of them moving: the run is looked for from the start.
    for (int index = 0; seed < 0 && index < count; ++index) {
        if (madeAt(view, index))
            seed = index;
    }
    for (int index = seed; index >= 0; --index) {
        QQuickItem* made = madeAt(view, index);
        if (!made)
            break;
        cells.insert(index, made);
    }
    for (int index = seed + 1; seed >= 0 && index < count; ++index) {
        QQuickItem* made = madeAt(view, index);
        if (!made)
            break;
        cells.insert(index, made);
    }
    return cells;
}

int indexIn(QQuickItem* view, QQuickItem* child)
{
    const int placed = placedIndex(view, child);
    return placed >= 0 ? placed : madeCells(view).key(child, -1);
}

/// The cells that hold `item`, innermost first.
QList<Cell> cellsAround(QQuickItem* item)
{
    QList<Cell> cells;
    for (QQuickItem* child = item; child->parentItem(); child = child->parentItem()) {
        QQuickItem* content = child->parentItem();
        QQuickItem* view = content->parentItem();
        if (!view || !isItemView(view) || contentOf(view) != content)
            continue;
        if (const int index = indexIn(view, child); index >= 0)
            cells.append({ view, child, index });
    }
    return cells;
}

QQuickItem* shownItem(const QQuickItem* view, const char* name)
{
    auto* item = view->property(name).value<QQuickItem*>();
    return item && item->isVisible() ? item : nullptr;
}

using SetAside = QList<QPointer<QQuickItem>>;

// A view keeps the delegates it lets go (scrolled away, waiting to be used again; its current one
// far from the rest) among its children, where the focus chain still reaches them: Tab would land
// on a card out of sight, and the view scrolling to it would make the walk go round. They are
// disabled for the move. Items a page declares inside the view are of another type than its cells.
void setAsideUnused(QQuickItem* view, const QMap<int, QQuickItem*>& cells, SetAside& setAside)
{
    if (cells.isEmpty())
        return;
    const QMetaObject* cellType = cells.first()->metaObject();
    for (QQuickItem* child : contentOf(view)->childItems()) {
        if (child->metaObject() == cellType && child->isEnabled() && !child->hasActiveFocus()
            && cells.key(child, -1) < 0) {
            child->setEnabled(false);
            setAside.append(child);
        }
    }
}

// The focus chain follows the order of children: the header, the cells by index, the footer.
void putInOrder(QQuickItem* view, SetAside& setAside)
{
    const QMap<int, QQuickItem*> cells = madeCells(view);
    QQuickItem* previous = shownItem(view, "headerItem");
    for (QQuickItem* cell : cells) {
        // Made again for this move.
        if (setAside.removeAll(cell) > 0)
            cell->setEnabled(true);
        if (previous)
            cell->stackAfter(previous);
        previous = cell;
    }
    if (QQuickItem* footer = shownItem(view, "footerItem"); footer && previous)
        footer->stackAfter(previous);
    setAsideUnused(view, cells, setAside);
}

void putAllInOrder(QQuickItem* item, SetAside& setAside)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (isItemView(item))
        putInOrder(item, setAside);
    for (QQuickItem* child : item->childItems())
        putAllInOrder(child, setAside);
}

bool make(QQuickItem* view, int index)
{
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, PositionContain));
    return madeAt(view, index) != nullptr;
}

// Leaving a cell for `next`, Qt's next stop: a neighbour the view has not made comes first. A made
// neighbour the chain passed over holds no stop.
bool makeNeighbour(QQuickItem& from, QQuickItem& next, int step)
{
    for (const Cell& cell : cellsAround(&from)) {
        if (holds(cell.item, &next))
            return false;
        for (int index = cell.index + step; index >= 0 && index < countOf(cell.view); index += step) {
            QQuickItem* neighbour = madeAt(cell.view, index);
            if (!neighbour)
                return make(cell.view, index);
            if (holds(neighbour, &next))
                return false;
        }
    }
    return false;
}

// Entering a view at `next`: its first cell comes first (its last, backwards), made or not.
bool makeEntry(QQuickItem& from, QQuickItem& next, int step)
{
    const QList<Cell> entered = cellsAround(&next);
    for (auto cell = entered.crbegin(); cell != entered.crend(); ++cell) {
        if (holds(cell->view, &from))
            continue;
        for (int index = step > 0 ? 0 : countOf(cell->view) - 1; index != cell->index; index += step) {
            if (!madeAt(cell->view, index))
                return make(cell->view, index);
        }
    }
    return false;
}

qreal shift(qreal start, qreal end, qreal length)
{
    if (start < 0 || end - start > length)
        return start;
    return end > length ? end - length : 0;
}

// Moves one axis of a flickable by `by`, inside its content.
void scroll(QQuickItem& flickable, qreal by, const char* position, const char* origin, const char* size,
    const char* startMargin, const char* endMargin, qreal length)
{
    if (by == 0)
        return;
    const qreal lowest = flickable.property(origin).toReal() - flickable.property(startMargin).toReal();
    const qreal highest = std::max(lowest,
        flickable.property(origin).toReal() + flickable.property(size).toReal() + flickable.property(endMargin).toReal()
            - length);
    flickable.setProperty(position, std::clamp(flickable.property(position).toReal() + by, lowest, highest));
}

void scrollTo(QQuickItem& flickable, const QQuickItem& item)
{
    const QRectF area = item.mapRectToItem(&flickable, QRectF(0, 0, item.width(), item.height()))
                            .adjusted(-RevealMargin, -RevealMargin, RevealMargin, RevealMargin);
    scroll(flickable, shift(area.left(), area.right(), flickable.width()), "contentX", "originX", "contentWidth",
        "leftMargin", "rightMargin", flickable.width());
    scroll(flickable, shift(area.top(), area.bottom(), flickable.height()), "contentY", "originY", "contentHeight",
        "topMargin", "bottomMargin", flickable.height());
}

// A cell is placed by its view, which knows where the cells it has not made lie.
void showIn(QQuickItem& flickable, QQuickItem& item)
{
    if (isItemView(&flickable)) {
        for (const Cell& cell : cellsAround(&item)) {
            if (cell.view == &flickable && cell.item->width() <= flickable.width()
                && cell.item->height() <= flickable.height()) {
                QMetaObject::invokeMethod(
                    &flickable, "positionViewAtIndex", Q_ARG(int, cell.index), Q_ARG(int, PositionContain));
                return;
            }
        }
    }
    scrollTo(flickable, item);
}

} // namespace

namespace ReadingOrder {

Move::Move(QQuickItem& from, bool forward)
{
    QQuickWindow* window = from.window();
    if (!window)
        return;
    for (int making = 0; making < MostMakings; ++making) {
        putAllInOrder(window->contentItem(), m_setAside);
        QQuickItem* next = from.nextItemInFocusChain(forward);
        const int step = forward ? 1 : -1;
        if (!next || next == &from || !(makeNeighbour(from, *next, step) || makeEntry(from, *next, step)))
            return;
    }
}

Move::~Move()
{
    for (const QPointer<QQuickItem>& item : std::as_const(m_setAside)) {
        if (item)
            item->setEnabled(true);
    }
}

void reveal(QQuickItem& item)
{
    for (QQuickItem* around = item.parentItem(); around; around = around->parentItem()) {
        // A flickable the user cannot move is moved by the page around it.
        if (around->inherits("QQuickFlickable") && around->property("interactive").toBool())
            showIn(*around, item);
    }
}

} // namespace ReadingOrder
