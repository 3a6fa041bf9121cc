import QtQuick
import QtQuick.Controls
import Vimbo

// One cast entry: the round portrait, the name and the character, growing slightly under the
// pointer with its ring taking the accent.
Item {
    id: face

    property var member: ({})

    signal clicked

    implicitWidth: 100
    implicitHeight: names.y + names.implicitHeight

    ToolTip.visible: hover.hovered
    ToolTip.text: member.help
    ToolTip.delay: 600

    Item {
        id: portrait
        anchors.horizontalCenter: parent.horizontalCenter
        width: 84
        height: 84
        scale: hover.hovered ? 1.05 : 1

        Behavior on scale {
            MotionAnimation { motion: Motion.hover }
        }

        CastPortrait {
            anchors.fill: parent
            url: face.member.photo
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: hover.hovered ? Theme.withOpacity(Theme.accentSoft, 0.7) : Theme.hairline

            Behavior on border.color {
                ColorAnimation {
                    duration: Motion.hover.duration
                }
            }
        }
    }
    Column {
        id: names
        anchors.top: portrait.bottom
        anchors.topMargin: 8
        width: parent.width
        spacing: 2

        Text {
            width: parent.width
            text: face.member.name
            textFormat: Text.PlainText
            font: Fonts.system(12, Font.DemiBold)
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: face.member.character
            textFormat: Text.PlainText
            font: Fonts.system(10.5)
            color: Theme.tertiaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: face.clicked()
    }
}
