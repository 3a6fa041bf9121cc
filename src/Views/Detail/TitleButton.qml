import QtQuick
import QtQuick.Controls
import Vimbo

// A button of the title page: a symbol, then its label when it has one; the primary form is the
// white capsule with black text, the other the glass capsule. A help text shows on hover.
LiquidButton {
    id: control

    property string symbol
    property color symbolColor: foreground
    property bool primary: false
    property string help

    fill: "white"
    foreground: primary ? "black" : Theme.primaryText
    opaque: primary
    horizontalPadding: text === "" ? 12 : (primary ? 18 : 15)
    verticalPadding: primary ? 9 : 8
    font: primary ? Fonts.system(13.5, Font.DemiBold) : Fonts.system(13, Font.Medium)
    opacity: enabled ? 1 : 0.45

    ToolTip.visible: help !== "" && hovered
    ToolTip.text: help
    ToolTip.delay: 600

    contentItem: Row {
        spacing: 7

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 13
            color: control.symbolColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.foreground
        }
    }
}
