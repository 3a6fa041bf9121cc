import QtQuick
import QtQuick.Window
import Vimbo

// The player's own window: the video, and the player view over it.
Window {
    id: root

    required property NativePlayer player
    required property PlayerChrome chrome
    required property FrameThumbnailer thumbnails

    title: player.title
    color: "black"
    visible: false

    VideoSurface {
        objectName: "videoSurface"
        anchors.fill: parent
        player: root.player
    }

    PlayerView {
        anchors.fill: parent
        player: root.player
        chrome: root.chrome
        thumbnails: root.thumbnails
    }
}
