import QtQuick
import Vimbo

// A thin progress bar: a faint track across the width and a fill in the accent gradient. The
// fraction is clamped to 0–1, and the fill is never shorter than 3 points so a start still shows.
Item {
    id: root

    property real fraction: 0

    implicitHeight: 3.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.26)
    }
    Rectangle {
        objectName: "fill"
        height: parent.height
        width: Math.max(3, root.width * Math.min(1, Math.max(0, root.fraction)))
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.accentSoft }
            GradientStop { position: 1; color: Theme.accent }
        }
    }
}
