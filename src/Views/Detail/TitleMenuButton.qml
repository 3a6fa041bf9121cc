import QtQuick
import QtQuick.Controls
import Vimbo

// The "…" of the action row and its menu of less frequent actions, built from the title as it
// stands each time it opens. Entries that only hand a request on ask the page.
FocusButton {
    id: control

    required property TitlePage page
    property mediaMenu entries

    implicitWidth: 38
    implicitHeight: 34
    ringRadius: height / 2 + ringOutset
    Accessible.name: "Autres actions"
    onClicked: menu.popup(control, 0, control.height + 4)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, control.pressed ? 0.2 : control.hovered ? 0.17 : 0.13)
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
        cursorShape: Qt.PointingHandCursor
    }

    TitleActionsMenu {
        id: menu
        page: control.page
    }
}
