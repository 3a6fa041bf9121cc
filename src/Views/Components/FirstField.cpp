/*
 * Searches the item tree depth first for a field that can be typed in, then hands it the focus.
 */
#include "FirstField.h"

#include <QQuickItem>

namespace {

bool takesTyping(const QQuickItem& item)
{
    return (item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit")) && item.activeFocusOnTab()
        && !item.property("readOnly").toBool();
}

} // namespace

QQuickItem* FirstField::of(QQuickItem* within)
{
    // A hidden or disabled item rules out everything beneath it.
    if (!within || !within->isVisible() || !within->isEnabled())
        return nullptr;
    if (takesTyping(*within))
        return within;
    // Tab reads the items in the order of the tree.
    const QList<QQuickItem*> children = within->childItems();
    for (QQuickItem* child : children) {
        // A child's whole subtree is searched before its next sibling.
        if (QQuickItem* field = of(child))
            return field;
    }
    return nullptr;
}

bool FirstField::focus(QQuickItem* within)
{
    QQuickItem* field = of(within);
    if (field)
        field->forceActiveFocus(Qt::TabFocusReason);
    return field != nullptr;
}
