import QtQuick
import QtQuick.Controls
import Vimbo

// An entry of the player's menus: a check mark on the chosen entry, or its own symbol. Choosing it
// closes its menus before it reports `chosen`: a choice remakes the entries of a menu listing the
// player's tracks, and an entry gone takes its menu's own closing with it.
MenuItem {
    id: item

    property bool marked
    property string symbol

    signal chosen

    onTriggered: {
        // An entry that opens a menu of its own chooses nothing: dismissing would leave that menu
        // no window to open in.
        if (item.subMenu)
            return
        if (item.menu)
            item.menu.dismiss()
        item.chosen()
    }

    implicitHeight: 30
    leftPadding: 10
    rightPadding: 14

    contentItem: Row {
        spacing: 8

        SymbolIcon {
            width: 16
            anchors.verticalCenter: parent.verticalCenter
            name: item.marked ? "checkmark" : item.symbol
            size: 15
            color: item.enabled ? "white" : Theme.tertiaryText
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font: Fonts.system(13)
            color: item.enabled ? "white" : Theme.tertiaryText
        }
    }

    arrow: SymbolIcon {
        x: item.width - width - 8
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        name: "chevron.right"
        size: 14
        color: "white"
    }

    background: Rectangle {
        radius: 6
        color: item.highlighted ? Theme.withOpacity(Theme.accent, 0.55) : "transparent"
    }
}
