import QtQuick
import Vimbo

// A person's photo cropped to fill a circle; a faint disc while it loads, the person placeholder
// without a photo or when it cannot be loaded.
Item {
    id: root

    property string url
    // The cache answers an empty picture where there is none to have.
    readonly property bool loaded: photo.status === Image.Ready && photo.implicitWidth > 0
    readonly property bool failed: url === "" || photo.status === Image.Error || (photo.status === Image.Ready && !loaded)

    // Loaded through the image cache and drawn only through the circle below.
    Image {
        id: photo
        visible: false
        source: Artwork.source(root.url, 300)
        onStatusChanged: circle.requestPaint()
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
        visible: !root.loaded

        ShimmerBlock {
            anchors.fill: parent
            visible: !root.failed
            radius: parent.radius
        }
        // Made once the portrait has its size: sized from nothing, the symbol would ask for a
        // 0-point font.
        Loader {
            anchors.centerIn: parent
            active: root.failed && root.width > 0
            sourceComponent: SymbolIcon {
                name: "person.fill"
                size: root.width * 0.36
                color: Theme.tertiaryText
            }
        }
    }
    Canvas {
        id: circle
        anchors.fill: parent
        visible: root.loaded

        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (!root.loaded)
                return;
            // Cover the circle: the shorter side fits, the longer one is cropped around its centre.
            const side = Math.min(photo.implicitWidth, photo.implicitHeight);
            context.beginPath();
            context.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI);
            context.clip();
            context.drawImage(photo, (photo.implicitWidth - side) / 2, (photo.implicitHeight - side) / 2, side, side,
                              0, 0, width, height);
        }
    }
}
