import QtQuick
import Vimbo

// One entry of the sidebar: a symbol, a title, an optional count, a hover highlight.
FocusButton {
    id: row

    property string title
    property string symbol
    property int badge: 0
    property bool selected: false
    property bool dimmed: false

    implicitHeight: 30
    text: title
    ringRadius: 8
    ringOutset: -1 // the sidebar's list clips

    readonly property color textColour: selected ? Theme.primaryText : dimmed ? Theme.tertiaryText : Theme.secondaryText

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.selected ? Qt.rgba(1, 1, 1, 0.14) : row.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
        // A hidden sidebar takes its new selection at once.
        Behavior on color {
            enabled: row.visible
            ColorAnimation {
                duration: 120
                easing.type: Easing.OutQuad
            }
        }
    }

    SymbolIcon {
        id: icon
        x: 9
        width: 17
        height: parent.height
        name: row.symbol
        size: 15
        color: row.selected ? Theme.accent : row.dimmed ? Theme.tertiaryText : Theme.secondaryText
    }
    Text {
        anchors.left: icon.right
        anchors.leftMargin: 9
        anchors.right: count.visible ? count.left : parent.right
        anchors.rightMargin: count.visible ? 4 : 9
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: row.title
        textFormat: Text.PlainText
        font: Fonts.system(13, row.selected ? Font.DemiBold : Font.Normal)
        color: row.textColour
        elide: Text.ElideRight
    }
    Text {
        id: count
        objectName: "badgeCount"
        anchors.right: parent.right
        anchors.rightMargin: 9
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        visible: row.badge >= 1
        text: row.badge
        textFormat: Text.PlainText
        font: Fonts.system(10.5, Font.Medium)
        color: Theme.tertiaryText
    }

}
