import QtQuick
import QtQuick.Controls
import Vimbo

// The round icon button of hover veils and bars. Prominent: a light disc with a dark glyph (the
// main action); otherwise a translucent disc with a light glyph and a faint rim. Grows a little
// under the pointer. Its tool tip goes at the click, until the pointer comes back, and whenever
// the button is hidden or covered by a page (disabled). `focusable`: Tab reaches it too (where no
// hover veil or row menu offers its action), Space or Return presses it, and a ring shows it.
Item {
    id: root

    property string symbol
    property bool prominent: false
    property real size: 30
    property string toolTip
    property bool focusable: false

    readonly property bool hovering: hover.hovered
    // Clicked since the pointer came: what it said is done.
    property bool tipDone: false

    signal clicked

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: root.clicked()
    activeFocusOnTab: focusable
    Keys.enabled: focusable
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    ToolTip.visible: hovering && toolTip !== "" && !tipDone && visible && enabled
    ToolTip.text: toolTip
    ToolTip.delay: 600

    Item {
        anchors.fill: parent
        scale: root.hovering ? 1.1 : 1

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

    FocusRing {
        radius: width / 2
        visible: root.focusable && focused
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: root.tipDone = false
    }
    TapHandler {
        onTapped: {
            root.tipDone = true
            root.clicked()
        }
    }
}
