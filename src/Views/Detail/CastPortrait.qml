import QtQuick
import Vimbo

// A person's photo cropped to fill a circle; a faint disc while it loads, the person placeholder
// without a photo or when it cannot be loaded.
Item {
    id: root

    property string url
    readonly property url source: Artwork.source(url, 300)
    property bool loaded: false
    property bool failed: url === ""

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
        SymbolIcon {
            anchors.centerIn: parent
            visible: root.failed
            name: "person.fill"
            size: parent.width * 0.36
            color: Theme.tertiaryText
        }
    }
    Canvas {
        id: canvas
        anchors.fill: parent
        visible: root.loaded

        onImageLoaded: {
            root.failed = isImageError(root.source);
            root.loaded = isImageLoaded(root.source) && !root.failed;
            requestPaint();
        }
        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (!root.loaded)
                return;
            const picture = context.createImageData(root.source);
            // Cover the circle: the shorter side fits, the longer one is cropped around its centre.
            const side = Math.min(picture.width, picture.height);
            context.beginPath();
            context.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI);
            context.clip();
            context.drawImage(root.source, (picture.width - side) / 2, (picture.height - side) / 2, side, side,
                              0, 0, width, height);
        }
    }
    onSourceChanged: {
        loaded = false;
        failed = url === "";
        if (!failed)
            canvas.loadImage(source);
    }
    Component.onCompleted: {
        if (!failed)
            canvas.loadImage(source);
    }
}
