pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The spotlight's position and chevrons: one capsule per title up to 8 titles, a progress bar
// beyond, then the previous and next buttons. A position changed out of sight is not animated.
Row {
    id: controls

    required property HomeModel home

    spacing: 10

    Row {
        objectName: "dots"
        anchors.verticalCenter: parent.verticalCenter
        visible: controls.home.showsDots
        spacing: 5
        Repeater {
            model: controls.home.spotlightCount
            delegate: Rectangle {
                required property int index
                readonly property bool current: index === controls.home.spotlightIndex
                width: current ? 16 : 6
                height: 5
                radius: 2.5
                color: current ? Theme.accent : Qt.rgba(1, 1, 1, 0.28)
                Behavior on width {
                    enabled: controls.home.shown
                    MotionAnimation { motion: Motion.smooth }
                }
            }
        }
    }
    Item {
        objectName: "bar"
        anchors.verticalCenter: parent.verticalCenter
        visible: !controls.home.showsDots
        width: 74
        height: 5
        ToolTip.visible: barHover.hovered
        ToolTip.text: controls.home.spotlightPosition

        HoverHandler {
            id: barHover
        }
        Rectangle {
            anchors.fill: parent
            radius: 2.5
            color: Qt.rgba(1, 1, 1, 0.28)
        }
        Rectangle {
            height: 5
            radius: 2.5
            color: Theme.accent
            width: Math.max(10, 74 * (controls.home.spotlightIndex + 1) / Math.max(1, controls.home.spotlightCount))
            Behavior on width {
                enabled: controls.home.shown
                MotionAnimation { motion: Motion.smooth }
            }
        }
    }
    CircleActionButton {
        objectName: "previous"
        symbol: "chevron.left"
        size: 24
        onClicked: controls.home.moveSpotlight(-1)
    }
    CircleActionButton {
        objectName: "next"
        symbol: "chevron.right"
        size: 24
        onClicked: controls.home.moveSpotlight(1)
    }
}
