import QtQuick
import Vimbo

// A small poster of the own favourites: the artwork over a two-line caption, lifted and brightened
// while the pointer is over it (brightened only, with effects reduced). Clicks belong to the grid.
Item {
    id: tile

    property string url
    property string symbol: "film"
    property string caption
    readonly property bool survole: hover.hovered
    readonly property bool lifts: survole && !Theme.reduceEffects

    implicitWidth: 74
    implicitHeight: 111 + 5 + label.implicitHeight

    HoverHandler {
        id: hover
    }
    Item {
        id: artwork
        objectName: "artwork"
        width: 74
        height: 111
        scale: tile.lifts ? 1.06 : 1
        transform: Translate { y: tile.lifts ? -3 : 0 }
        z: 1

        Behavior on scale {
            MotionAnimation { motion: Motion.hover }
        }
        SoftShadow {
            anchors.fill: parent
            visible: tile.lifts
            radius: 7
            blur: 10
            offset: Qt.point(0, 4)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Theme.surface
            clip: true

            RemoteImage {
                anchors.fill: parent
                url: tile.url
                maxPixel: 300
                symbol: tile.symbol
            }
        }
        Rectangle {
            objectName: "rim"
            anchors.fill: parent
            radius: 7
            color: "transparent"
            border.color: Theme.withOpacity("white", tile.survole ? 0.35 : 0.1)

            Behavior on border.color {
                ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
            }
        }
    }
    Text {
        id: label
        objectName: "caption"
        y: 111 + 5
        width: 74
        text: tile.caption
        textFormat: Text.PlainText
        font: Fonts.system(9.5)
        color: tile.survole ? Theme.primaryText : Theme.tertiaryText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
