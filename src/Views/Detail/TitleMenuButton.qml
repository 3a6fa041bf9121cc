import QtQuick
import QtQuick.Controls
import Vimbo

// The "…" of the action row and its menu of less frequent actions, built from the title as it
// stands each time it opens. Entries that only hand a request on ask the page.
Item {
    id: control

    required property TitlePage page
    property mediaMenu entries

    implicitWidth: 38
    implicitHeight: 34

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, tap.pressed ? 0.2 : hover.hovered ? 0.17 : 0.13)
        border.width: 1
        border.color: Theme.hairline
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: "ellipsis"
        size: 14
        color: Theme.primaryText
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: menu.popup(control, 0, control.height + 4)
    }

    TitleActionsMenu {
        id: menu
        page: control.page
    }
}
