import QtQuick
import Vimbo

// A soft black shadow under a rounded shape: layered rounded rectangles that widen and fade,
// standing in for a blurred shadow of `blur` points, moved by `offset`.
Item {
    id: root

    property real radius: 13
    property real blur: 26
    property real shadowOpacity: 0.55
    property point offset: Qt.point(0, 16)

    Repeater {
        model: 5

        Rectangle {
            required property int index

            readonly property real spread: root.blur * (index + 1) / 10

            x: root.offset.x - spread
            y: root.offset.y - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: "black"
            opacity: root.shadowOpacity / 4.2
        }
    }
}
