pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One genre: a gradient of its colour, up to three posters fanned out towards the trailing edge
// (or its large faded symbol without any), its symbol and name in the bottom-leading corner.
// Grows a little under the pointer.
Item {
    id: tile

    required property string name
    required property string symbol
    required property color tileColor
    required property var posters

    readonly property bool hovering: hover.hovered && !Theme.reduceEffects

    signal clicked

    height: 112
    scale: hovering ? 1.02 : 1
    Accessible.role: Accessible.Button
    Accessible.name: name

    Behavior on scale {
        MotionAnimation { motion: Motion.hover }
    }

    SoftShadow {
        anchors.fill: parent
        radius: 14
        blur: tile.hovering ? 14 : 6
        offset: Qt.point(0, tile.hovering ? 6 : 3)
        shadowOpacity: tile.hovering ? 0.35 : 0.18
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 14
        clip: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.withOpacity(tile.tileColor, 0.55) }
            GradientStop { position: 1; color: Theme.withOpacity(tile.tileColor, 0.14) }
        }

        Row {
            objectName: "posters"
            visible: tile.posters.length > 0
            anchors.right: parent.right
            anchors.rightMargin: -26
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -4
            spacing: -22

            Repeater {
                model: tile.posters
                delegate: Item {
                    id: poster
                    required property int index
                    required property string modelData
                    width: 58
                    height: 87
                    z: -index
                    rotation: (index - 1) * 7

                    SoftShadow {
                        anchors.fill: parent
                        radius: 5
                        blur: 4
                        offset: Qt.point(0, 2)
                        shadowOpacity: 0.4
                    }
                    RemoteImage {
                        anchors.fill: parent
                        url: poster.modelData
                        maxPixel: 900
                        symbol: tile.symbol
                    }
                }
            }
        }
        // The posters fade into the tile's colour towards the label.
        Rectangle {
            anchors.fill: parent
            visible: tile.posters.length > 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.withOpacity(tile.tileColor, 0.85) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        SymbolIcon {
            visible: tile.posters.length === 0
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: -14
            anchors.topMargin: -10
            name: tile.symbol
            size: 54
            color: Qt.rgba(1, 1, 1, 0.2)
        }
        Row {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 14
            width: parent.width - 28
            spacing: 9

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tile.symbol
                size: 15
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                text: tile.name
                textFormat: Text.PlainText
                font: Fonts.system(16, Font.DemiBold)
                color: "white"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, tile.hovering ? 0.35 : 0.1)
        Behavior on border.color {
            ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.clicked()
    }
}
