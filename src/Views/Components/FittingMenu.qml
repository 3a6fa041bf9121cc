import QtQuick
import QtQuick.Controls
import Vimbo

// A menu kept inside its window, a few points from the edges (`topMargin` keeps a menu bar's menu
// under the bar). A menu taller than the room left scrolls: the wheel, a drag, or the arrow keys,
// which bring the current entry into view. Up before any entry is chosen goes to the last one. A
// menu with neighbours (a menu bar's) reports Left and Right on an entry without a submenu.
Menu {
    id: menu

    property bool hasNeighbours: false

    /// Left (-1) or Right (1) asks for the menu beside this one.
    signal sideways(int step)

    // The first or last entry the keys can reach becomes the current one; false when there is none.
    function chooseFirst() {
        return choose(0, count, 1);
    }
    function chooseLast() {
        return choose(count - 1, -1, -1);
    }
    function choose(from, to, step) {
        for (let index = from; index !== to; index += step) {
            const entry = itemAt(index);
            if (entry && entry.enabled && entry.activeFocusOnTab) {
                currentIndex = index;
                return true;
            }
        }
        return false;
    }
    function goSideways(step) {
        const entry = itemAt(currentIndex);
        if (!hasNeighbours || (entry && entry.subMenu))
            return false;
        sideways(step);
        return true;
    }

    margins: 6

    contentItem: ListView {
        objectName: "menuList"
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
        Keys.onUpPressed: event => event.accepted = menu.currentIndex < 0 && menu.chooseLast()
        Keys.onLeftPressed: event => event.accepted = menu.goSideways(-1)
        Keys.onRightPressed: event => event.accepted = menu.goSideways(1)

        ScrollIndicator.vertical: ScrollIndicator {}
    }
}
