import QtQuick
import Vimbo

// One setting: an optional symbol, the label with an optional help line under it, and the control
// that edits it against the trailing edge. The whole row tints under the pointer.
Rectangle {
    id: row

    property string label
    property string help
    property string symbol
    property color symbolColor: Theme.withOpacity(Theme.accentSoft, 0.85)
    default property alias control: controlSlot.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, controlSlot.childrenRect.height) + 18
    color: hover.hovered ? Theme.withOpacity(Theme.surfaceStrong, 0.5) : "transparent"

    HoverHandler {
        id: hover
    }

    SymbolIcon {
        id: icon
        visible: row.symbol !== ""
        x: 18
        width: 20
        anchors.verticalCenter: parent.verticalCenter
        name: row.symbol
        size: 15
        color: row.symbolColor
    }
    Column {
        id: texts
        x: row.symbol !== "" ? 50 : 18
        width: Math.max(0, controlSlot.x - 14 - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: row.label
            textFormat: Text.PlainText
            font: Fonts.system(13)
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "rowHelp"
            visible: row.help !== ""
            width: parent.width
            text: row.help
            textFormat: Text.PlainText
            font: Fonts.system(11)
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.25) + 1.5
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
    }
    Item {
        id: controlSlot
        x: row.width - 18 - width
        width: childrenRect.width
        height: childrenRect.height
        anchors.verticalCenter: parent.verticalCenter
    }
}
