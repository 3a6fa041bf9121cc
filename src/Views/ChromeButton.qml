import QtQuick
import QtQuick.Controls
import Vimbo

// A round 27-point button of the floating chrome: a symbol on frosted glass with a fine outline.
FocusButton {
    id: button

    property string symbol
    property string help
    property bool filled: false

    width: 27
    height: 27
    opacity: enabled ? 1 : 0.45
    ringRadius: height / 2 + ringOutset
    Accessible.name: help

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.filled ? Theme.accentSoft : Qt.rgba(0.16, 0.16, 0.19, 0.55)
        border.width: 1
        border.color: button.filled ? "transparent" : Qt.rgba(1, 1, 1, 0.14)
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: button.symbol
        size: 15
        color: button.filled ? Theme.canvasBottom : Theme.primaryText
    }
    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: 600
}
