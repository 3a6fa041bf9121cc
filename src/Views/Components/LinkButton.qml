import QtQuick
import QtQuick.Controls
import Vimbo

// A link that opens `url` in the browser: its text, or only `symbol` with the text as its tooltip.
// Tab reaches it like any button, Space or Return opens it, and a ring shows where the keyboard
// stands.
AbstractButton {
    id: control

    property string url
    property string symbol
    property real symbolSize: 15
    property color color: Theme.accentSoft

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    leftInset: -3
    rightInset: -3
    topInset: -1
    bottomInset: -1
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: Qt.openUrlExternally(url)
    ToolTip.visible: symbol !== "" && hovered
    ToolTip.text: text
    ToolTip.delay: 600

    contentItem: Item {
        implicitWidth: control.symbol !== "" ? glyph.implicitWidth : label.implicitWidth
        implicitHeight: control.symbol !== "" ? glyph.implicitHeight : label.implicitHeight
        opacity: control.down ? 0.7 : 1

        Text {
            id: label
            anchors.centerIn: parent
            visible: control.symbol === ""
            text: control.text
            font: control.font
            color: control.color
        }
        SymbolIcon {
            id: glyph
            anchors.centerIn: parent
            visible: control.symbol !== ""
            name: control.symbol
            size: control.symbolSize
            color: control.hovered ? Theme.accentSoft : control.color
        }
    }
    background: Rectangle {
        objectName: "focusRing"
        visible: control.visualFocus
        radius: 4
        color: "transparent"
        border.width: 1.5
        border.color: Theme.accentSoft
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
