import QtQuick
import QtQuick.Controls
import Vimbo

// The round icon button of hover veils and bars. Prominent: a light disc with a dark glyph (the
// main action); otherwise a translucent disc with a light glyph and a faint rim. Grows a little
// under the pointer. Tab reaches it with its ring and Space or Return presses it, unless it lies
// in a veil over a card the keyboard already reaches (`focusPolicy: Qt.NoFocus`). Its tool tip
// goes at the click, until the pointer comes back, and whenever the button is hidden or covered
// by a page (disabled).
FocusButton {
    id: root

    property string symbol
    property bool prominent: false
    property real size: 30
    property string toolTip

    readonly property bool hovering: hovered
    // Clicked since the pointer came: what it said is done.
    property bool tipDone: false

    implicitWidth: size
    implicitHeight: size
    ringRadius: width / 2 + ringOutset
    Accessible.name: toolTip
    onHoveredChanged: tipDone = false
    onClicked: tipDone = true
    ToolTip.visible: hovering && toolTip !== "" && !tipDone && visible && enabled
    ToolTip.text: toolTip
    ToolTip.delay: 600

    background: Item {
        scale: root.hovering ? 1.1 : 1
        opacity: root.down ? 0.75 : 1

        Behavior on scale {
            MotionAnimation { motion: Motion.hover }
        }

        Rectangle {
            objectName: "disc"
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(1, 1, 1, root.prominent ? (root.hovering ? 1 : 0.92) : (root.hovering ? 0.30 : 0.18))
            border.width: root.prominent ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, 0.22)
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: root.symbol
            size: root.prominent ? 13 : 11.5
            color: root.prominent ? "black" : "white"
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
