import QtQuick
import Vimbo

// One entry of the sidebar: a symbol, a title, an optional count, a hover highlight.
Item {
    id: row

    property string title
    property string symbol
    property int badge: 0
    property bool selected: false
    property bool dimmed: false
    signal clicked

    implicitHeight: 30

    readonly property color textColour: selected ? Theme.primaryText : dimmed ? Theme.tertiaryText : Theme.secondaryText

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.selected ? Qt.rgba(1, 1, 1, 0.14) : hover.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        spacing: 9

        SymbolIcon {
            width: 17
            height: parent.height
            name: row.symbol
            size: 15
            color: row.selected ? Theme.accent : row.dimmed ? Theme.tertiaryText : Theme.secondaryText
        }
        Text {
            width: parent.width - 17 - 9 - (count.visible ? count.width + 9 : 0)
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: row.title
            font: Fonts.system(13, row.selected ? Font.DemiBold : Font.Normal)
            color: row.textColour
            elide: Text.ElideRight
        }
        Text {
            id: count
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            visible: row.badge >= 1
            text: row.badge
            font: Fonts.system(10.5, Font.Medium)
            color: Theme.tertiaryText
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: row.clicked()
    }
}
