import QtQuick
import QtQuick.Controls
import Vimbo

// An entry of the player's menus: a check mark on the chosen entry, or its own symbol.
MenuItem {
    id: item

    property bool marked
    property string symbol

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
