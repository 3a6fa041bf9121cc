import QtQuick
import QtQuick.Controls
import Vimbo

// A menu kept inside its window, a few points from the edges (`topMargin` keeps a menu bar's menu
// under the bar). A menu taller than the room left scrolls: the wheel, a drag, or the arrow keys,
// which bring the current entry into view. Up before any entry is chosen goes to the last one.
Menu {
    id: menu

    // The last entry the keys can reach becomes the current one; false when there is none.
    function chooseLast() {
        for (let index = count - 1; index >= 0; --index) {
            const entry = itemAt(index);
            if (entry && entry.enabled && entry.activeFocusOnTab) {
                currentIndex = index;
                return true;
            }
        }
        return false;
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

        ScrollIndicator.vertical: ScrollIndicator {}
    }
}
