import QtQuick
import QtQuick.Controls
import Vimbo

// A settings switch: an accent-filled track when on.
Switch {
    id: control

    padding: 0
    implicitWidth: 38
    implicitHeight: 22
    indicator: Rectangle {
        x: 0
        y: 0
        implicitWidth: 38
        implicitHeight: 22
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.surfaceStrong
        border.color: control.checked ? "transparent" : Theme.hairline
        opacity: control.enabled ? 1 : 0.5

        FocusRing {
            target: control
            radius: height / 2
        }
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: "white"

            Behavior on x {
                MotionAnimation { motion: Motion.hover }
            }
        }
    }
    contentItem: null
}
