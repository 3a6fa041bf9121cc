import QtQuick
import QtQuick.Controls
import Vimbo

// A bare symbol button of the player's bars.
AbstractButton {
    id: button

    property string symbol
    property real size: 19
    property string tip

    implicitWidth: Math.max(icon.implicitWidth, size) + 4
    implicitHeight: Math.max(icon.implicitHeight, size) + 4
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    opacity: pressed ? 0.6 : 1

    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: tip

    contentItem: SymbolIcon {
        id: icon
        name: button.symbol
        size: button.size
        color: "white"
    }
}
