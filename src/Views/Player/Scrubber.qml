import QtQuick
import Vimbo

// The timeline bar: the played part in the accent colour, a thumb at the playing point, a marker
// and a frame preview under a hovering pointer. It reports drags and never seeks by itself.
Item {
    id: bar

    property alias position: model.position
    property alias duration: model.duration
    property alias thumbnails: model.thumbnails
    readonly property alias isDragging: model.isDragging

    signal scrubbed(real seconds)
    signal committed(real seconds)
    signal held

    // The bar's state goes with the controls; it comes back clean.
    function reset() {
        model.leave()
    }

    implicitHeight: 20

    TimelineScrubber {
        id: model
        barWidth: bar.width
        onScrubbed: seconds => bar.scrubbed(seconds)
        onCommitted: seconds => bar.committed(seconds)
        onHeld: bar.held()
    }

    Rectangle {
        objectName: "track"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 4
        radius: 2
        color: Theme.withOpacity("white", 0.22)
    }

    Rectangle {
        objectName: "played"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width * model.playedFraction
        height: 4
        radius: 2
        color: Theme.accentSoft
    }

    Rectangle {
        objectName: "hoverMarker"
        visible: model.isHovering
        anchors.verticalCenter: parent.verticalCenter
        x: parent.width * model.hoverFraction - 1
        width: 2
        height: 12
        radius: 1
        color: Theme.withOpacity("white", 0.5)
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        property real diameter: model.isDragging ? 14 : 11

        anchors.verticalCenter: parent.verticalCenter
        x: parent.width * model.playedFraction - diameter / 2
        width: diameter
        height: diameter
        radius: diameter / 2
        color: "white"
        Behavior on diameter {
            MotionAnimation { motion: Motion.hover }
        }

        // The thumb's soft shadow.
        Rectangle {
            z: -1
            anchors.centerIn: parent
            width: parent.width + 4
            height: width
            radius: width / 2
            color: Theme.withOpacity("black", 0.25)
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: mouse => model.drag(mouse.x)
        onPositionChanged: mouse => pressed ? model.drag(mouse.x) : model.hover(mouse.x)
        onReleased: mouse => model.release(mouse.x)
        onExited: model.leave()
    }

    Rectangle {
        objectName: "preview"
        visible: opacity > 0
        opacity: model.isHovering && model.thumbnails && model.thumbnails.hasPreview ? 1 : 0
        x: model.previewCentre - width / 2
        y: -136.5
        width: 180
        height: column.implicitHeight + 12
        radius: 10
        color: Theme.withOpacity("black", 0.75)
        Behavior on opacity {
            MotionAnimation { motion: Motion.hover }
        }

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 3

            FrameImage {
                width: 168
                height: 94.5
                radius: 7
                image: model.thumbnails ? model.thumbnails.preview : undefined

                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.withOpacity("white", 0.22)
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Format.duration(model.hoverTime)
                textFormat: Text.PlainText
                font: Fonts.monospaced(11, Font.Medium)
                color: "white"
            }
        }
    }
}
