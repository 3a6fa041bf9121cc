import QtQuick
import QtQuick.Controls
import Vimbo

// A menu kept inside its window, a few points from the edges (`topMargin` keeps a menu bar's menu
// under the bar). A menu taller than the room left scrolls: the wheel, a drag, or the arrow keys,
// which bring the current entry into view. Up before any entry is chosen, or on the first one, goes
// to the last one; Down on the last goes to the first. A menu with neighbours (a menu bar's) reports
// Left and Right on an entry without a submenu.
Menu {
    id: menu

    property bool hasNeighbours: false

    /// Left (-1) or Right (1) asks for the menu beside this one.
    signal sideways(int step)

    // The first or last entry the keys can reach becomes the current one; false when there is none.
    function chooseFirst() {
        return choose(reachable(0, count, 1));
    }
    function chooseLast() {
        return choose(reachable(count - 1, -1, -1));
    }
    function choose(index) {
        if (index < 0)
            return false;
        currentIndex = index;
        return true;
    }
    // The first entry the keys can reach from `from` on, towards `to` (excluded); -1 for none.
    function reachable(from, to, step) {
        for (let index = from; index !== to; index += step) {
            const entry = itemAt(index);
            if (entry && entry.enabled && entry.activeFocusOnTab)
                return index;
        }
        return -1;
    }
    // The keys go round: past either end to the other one. False when another entry lies that way.
    function wrapUp() {
        return (currentIndex < 0 || reachable(currentIndex - 1, -1, -1) < 0) && chooseLast();
    }
    function wrapDown() {
        return currentIndex >= 0 && reachable(currentIndex + 1, count, 1) < 0 && chooseFirst();
    }
    function goSideways(step) {
        const entry = itemAt(currentIndex);
        if (!hasNeighbours || (entry && entry.subMenu))
            return false;
        sideways(step);
        return true;
    }

    margins: 6

    // The list lays out entries inserted while the menu was closed only at its next change: it would
    // open at its former height, new rows drawn over others, and a click choose the wrong one.
    onAboutToShow: contentItem.forceLayout()

    contentItem: ListView {
        objectName: "menuList"
        // As wide as its widest entry: the style's menu is 200 wide and cut longer entries short.
        implicitWidth: {
            let widest = 0;
            for (let index = 0; index < menu.count; ++index) {
                const entry = menu.itemAt(index);
                if (entry && entry.visible)
                    widest = Math.max(widest, entry.implicitWidth);
            }
            return widest;
        }
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: menu.currentIndex
        // The keys reach the list first while no entry is chosen: Qt's menu passes Up on then, and
        // a menu bar closes its menu on it. The menu moves the current entry, not the list.
        focus: true
        keyNavigationEnabled: false
        Keys.onUpPressed: event => event.accepted = menu.wrapUp()
        Keys.onDownPressed: event => event.accepted = menu.wrapDown()
        Keys.onLeftPressed: event => event.accepted = menu.goSideways(-1)
        Keys.onRightPressed: event => event.accepted = menu.goSideways(1)

        ScrollIndicator.vertical: ScrollIndicator {}
    }
}
