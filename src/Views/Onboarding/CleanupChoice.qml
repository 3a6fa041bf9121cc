import QtQuick
import QtQuick.Controls
import Vimbo

// One clean-up delay: its radio mark, its text, "conseillé" on the advised one.
AbstractButton {
    id: row

    property string tag
    property bool selected: false
    signal choose

    implicitHeight: content.implicitHeight + 24
    hoverEnabled: true
    onClicked: choose()

    background: Rectangle {
        radius: 11
        color: row.selected ? Theme.surfaceStrong : Theme.withOpacity(Theme.surface, 0.6)
        border.width: 1
        border.color: row.selected ? Theme.withOpacity(Theme.accentSoft, 0.5) : Theme.hairline

        FocusRing {
            target: row
            radius: 11 + outset
        }
    }
    contentItem: Item {
        Row {
            id: content
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 11

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: row.selected ? "largecircle.fill.circle" : "circle"
                size: 14
                color: row.selected ? Theme.accentSoft : Theme.tertiaryText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                textFormat: Text.PlainText
                font: Fonts.system(13)
                color: Theme.primaryText
            }
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: row.tag !== ""
            text: row.tag
            textFormat: Text.PlainText
            font: Fonts.system(10)
            color: Theme.tertiaryText
        }
    }
}
