import QtQuick
import Vimbo

// The frosted panel of cards, pills and bars. Its children sit between the translucent fill and
// the tint with its one-point outline. With effects reduced: an almost opaque canvas fill and the
// outline, no tint.
Item {
    id: root

    property real radius: 12
    property color tint: "transparent"
    // The interactive glass that `strong` asks for does not exist here; callers may still set it.
    property bool strong: false
    default property alias content: contentArea.data

    // Stands in for the platform's ultra-thin material, which has no blur to draw on.
    readonly property color material: Qt.rgba(0.16, 0.16, 0.19, 0.45)

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.reduceEffects ? Theme.withOpacity(Theme.canvasTop, 0.92) : root.material
    }
    Item {
        id: contentArea
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: !Theme.reduceEffects
        color: Theme.withOpacity(root.tint, 0.16)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }
}
