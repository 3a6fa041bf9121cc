import QtQuick
import Vimbo

// A checkbox without a label; `toggled` tells what the user asked for, the owner decides `checked`.
Rectangle {
    id: box

    property bool checked: false
    signal toggled(bool checked)

    width: 16
    height: 16
    radius: 4
    opacity: enabled ? 1 : 0.35
    color: checked ? Theme.accent : Theme.surface
    border.color: checked ? Theme.accent : Theme.withOpacity(Theme.primaryText, 0.35)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked

    SymbolIcon {
        anchors.centerIn: parent
        visible: box.checked
        name: "checkmark"
        size: 12
        color: "white"
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        enabled: box.enabled
        onTapped: box.toggled(!box.checked)
    }
}
