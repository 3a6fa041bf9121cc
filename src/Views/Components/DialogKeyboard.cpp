#include "DialogKeyboard.h"

#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

const QUrl RingSource(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Components/FocusRing.qml"));
const QString RingName = QStringLiteral("focusRing");

// The path bar's own type, the only handle Qt gives on its parts.
bool isPathBar(const QQuickItem* item)
{
    return item->inherits("QQuickFolderBreadcrumbBar");
}

bool isFolderList(const QQuickItem* item)
{
    return item->objectName() == u"folderDialogListView" || item->objectName() == u"fileDialogListView";
}

/// The first item under `item` (itself included) that is `wanted`.
QQuickItem* findUnder(QQuickItem* item, bool (*wanted)(const QQuickItem*))
{
    if (wanted(item))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findUnder(child, wanted))
            return found;
    }
    return nullptr;
}

bool inPathBar(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (isPathBar(item))
            return true;
    }
    return false;
}

// A popup's item lies right under the window's overlay.
QQuickItem* popupOf(QQuickItem* item)
{
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item && item->parentItem() ? item : nullptr;
}

} // namespace

bool DialogKeyboard::inQtDialog(const QQuickItem* item)
{
    QQuickItem* popup = popupOf(const_cast<QQuickItem*>(item));
    return popup && findUnder(popup, isPathBar);
}

// Tab from the path's last control goes down to the list, as the dialog reads, where Qt's own
// order goes on to the buttons.
bool DialogKeyboard::tabIntoList(QQuickItem& focused)
{
    if (!inPathBar(&focused) || inPathBar(focused.nextItemInFocusChain(true)))
        return false;
    QQuickItem* list = findUnder(popupOf(&focused), isFolderList);
    auto* current = list ? list->property("currentItem").value<QQuickItem*>() : nullptr;
    if (!current)
        return false;
    current->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool DialogKeyboard::keyEvent(QKeyEvent& key)
{
    QQuickItem* focused = watched() ? watched()->activeFocusItem() : nullptr;
    if (key.type() != QEvent::KeyPress || key.key() != Qt::Key_Tab || key.modifiers() != Qt::NoModifier || !focused
        || !inQtDialog(focused))
        return false;
    return tabIntoList(*focused);
}

void DialogKeyboard::windowEntered(QQuickWindow* window)
{
    disconnect(m_watch);
    if (window)
        m_watch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &DialogKeyboard::focusMoved);
}

void DialogKeyboard::focusMoved()
{
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    if (!focused || !inQtDialog(focused))
        return;
    if (focused->inherits("QQuickDialogButtonBox")) {
        passToFirstButton(*focused);
        return;
    }
    ring(*focused);
}

// Qt's button row takes the focus itself on Tab, where Return and Space press nothing: its first
// button takes it instead, and the row is left out of Tab's way from then on.
void DialogKeyboard::passToFirstButton(QQuickItem& row)
{
    row.setProperty("focusPolicy", Qt::NoFocus);
    QQuickItem* first = row.nextItemInFocusChain(true);
    if (first && first != &row && row.isAncestorOf(first))
        first->forceActiveFocus(Qt::TabFocusReason);
}

// Made once per control, inside it: the dialog's list clips.
void DialogKeyboard::ring(QQuickItem& item)
{
    for (const QQuickItem* child : item.childItems()) {
        if (child->objectName() == RingName)
            return;
    }
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    if (!m_ring)
        m_ring = new QQmlComponent(engine, RingSource, this);
    QObject* made = m_ring->beginCreate(qmlContext(this));
    auto* ring = qobject_cast<QQuickItem*>(made);
    if (!ring) {
        delete made;
        return;
    }
    ring->setParent(&item);
    ring->setParentItem(&item);
    ring->setProperty("outset", -1);
    m_ring->completeCreate();
}
