import QtQuick
import Vimbo

// A blurred, darkened copy of a title's artwork behind its page. The artwork fades in once loaded
// and shows only while effects are not reduced; the fade to the canvas is always there.
Item {
    id: root

    property string url
    // A factor on the artwork's opacity; the detail page uses 1.
    property real intensity: 1

    Image {
        id: artwork
        objectName: "artwork"
        anchors.fill: parent
        source: Artwork.backdropSource(root.url)
        fillMode: Image.PreserveAspectCrop
        cache: false
        smooth: true
        clip: true
        visible: !Theme.reduceEffects
        opacity: status === Image.Ready ? root.intensity * 0.55 : 0

        Behavior on opacity {
            MotionAnimation { motion: Motion.cinematic }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.1) }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.canvasBottom, 0.96) }
        }
    }
}
