import QtQuick
import QtQuick.Controls
import Vimbo

// A button drawn by its user (children, or `background`): Tab reaches it, Space or Return presses
// it (Return through the window's `DesktopKeys`), and its ring shows where the keyboard stands.
// The pointer's hover shows as `hovered`.
AbstractButton {
    id: control

    property alias ringRadius: ring.radius
    property alias ringOutset: ring.outset

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.name: text

    contentItem: Item {}

    FocusRing {
        id: ring
    }
}
