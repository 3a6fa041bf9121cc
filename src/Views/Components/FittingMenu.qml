import QtQuick
import QtQuick.Controls
import Vimbo

// A menu kept inside its window, a few points from the edges (`topMargin` keeps a menu bar's menu
// under the bar). A menu taller than the room left scrolls: the wheel, a drag, or the arrow keys,
// which bring the current entry into view.
Menu {
    id: menu

    margins: 6

    contentItem: ListView {
        objectName: "menuList"
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: menu.currentIndex

        ScrollIndicator.vertical: ScrollIndicator {}
    }
}
