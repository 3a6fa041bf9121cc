import QtQuick
import Vimbo

// A web picture through the image cache. A picture already in the cache's memory at `maxPixel`
// shows on the first frame; otherwise a faint block shows while it loads, then the picture fades
// in. No address, or no picture, shows the placeholder (by default `ArtworkFallback` with
// `symbol` and `title`).
Item {
    id: root

    property string url
    property int fillMode: Image.PreserveAspectCrop
    // 600 for posters, 900 for wide cards, backdrops and the now-playing bar.
    property int maxPixel: 600
    property string symbol: "photo"
    property string title
    property Component placeholder: defaultPlaceholder

    // The cache answers an empty picture where there is none to have: told here as an error.
    readonly property int status: image.status === Image.Ready && image.implicitWidth === 0 ? Image.Error : image.status

    Image {
        id: image
        objectName: "picture"

        readonly property bool shown: root.status === Image.Ready

        anchors.fill: parent
        source: Artwork.source(root.url, root.maxPixel)
        fillMode: root.fillMode
        asynchronous: false
        cache: false
        smooth: true
        clip: true
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 1.02

        Behavior on opacity {
            MotionAnimation { motion: Motion.smooth }
        }
        Behavior on scale {
            MotionAnimation { motion: Motion.smooth }
        }
    }

    ShimmerBlock {
        anchors.fill: parent
        opacity: root.status === Image.Loading ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            MotionAnimation { motion: Motion.smooth }
        }
    }

    Loader {
        objectName: "placeholder"
        anchors.fill: parent
        active: root.status === Image.Null || root.status === Image.Error
        sourceComponent: root.placeholder
    }

    Component {
        id: defaultPlaceholder

        ArtworkFallback {
            symbol: root.symbol
            title: root.title
        }
    }
}
