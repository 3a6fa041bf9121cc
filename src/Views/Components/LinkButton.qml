import QtQuick
import QtQuick.Controls
import Vimbo

// A link: its text, or only `symbol` with the text as its tooltip. With a `url` it opens it in the
// browser; without one it only reports `clicked`. Tab reaches it like any button, Space or Return
// follows it, and a ring shows where the keyboard stands.
AbstractButton {
    id: control

    property string url
    property string symbol
    property real symbolSize: 15
    property color color: Theme.accentSoft
    /// The text's colour under the pointer; the same as `color` unless given.
    property color hoveredColor: control.color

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
    onClicked: if (url !== "")
        Qt.openUrlExternally(url)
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
            textFormat: Text.PlainText
            font: control.font
            color: control.hovered ? control.hoveredColor : control.color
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
