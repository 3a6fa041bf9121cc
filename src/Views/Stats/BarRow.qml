import QtQuick
import Vimbo

// A labelled bar that grows from its leading end the first time it is shown.
Row {
    id: row

    property string label
    property int value
    property real fraction
    property color tint: Theme.accent
    property bool appeared: false

    spacing: 12

    Text {
        width: 120
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.secondaryText
        elide: Text.ElideRight
    }
    Item {
        id: track
        width: row.width - 120 - 34 - 24
        height: 9
        anchors.verticalCenter: parent.verticalCenter

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.07)
        }
        Rectangle {
            objectName: "fill"
            height: parent.height
            radius: height / 2
            width: row.appeared ? track.width * row.fraction : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: Theme.withOpacity(row.tint, 0.85)
                }
                GradientStop {
                    position: 1
                    color: Theme.withOpacity(row.tint, 0.45)
                }
            }
            Behavior on width {
                enabled: !Theme.reduceEffects
                MotionAnimation {
                    motion: Motion.cinematic
                }
            }
        }
    }
    Text {
        width: 34
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: row.value
        textFormat: Text.PlainText
        font: Fonts.system(11, Font.DemiBold)
        color: Theme.tertiaryText
    }

    Timer {
        interval: 50
        running: true
        onTriggered: row.appeared = true
    }
}
