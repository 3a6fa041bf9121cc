import QtQuick
import Vimbo

// One side's progress in a shared download: who, a bar, and the figure or "hors ligne".
Item {
    id: line

    property string label
    property bool own: false
    property real fraction: 0
    property string figure
    property bool online: false

    implicitHeight: Math.max(name.implicitHeight, value.implicitHeight)

    Text {
        id: name
        width: 92
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Fonts.system(11.5, line.own ? Font.DemiBold : Font.Normal)
        color: line.own ? Theme.primaryText : Theme.secondaryText
    }
    Rectangle {
        id: track
        x: name.width + 9
        width: line.width - name.width - value.width - 18
        height: 6
        radius: 3
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.surfaceStrong

        Rectangle {
            width: Math.max(3, track.width * line.fraction)
            height: parent.height
            radius: 3
            color: line.own ? Theme.accent : Theme.withOpacity(Theme.accentSoft, 0.75)
        }
    }
    Text {
        id: value
        objectName: "progressFigure"
        width: 62
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: line.figure
        textFormat: Text.PlainText
        font: Fonts.system(11)
        color: line.online ? Theme.secondaryText : Theme.tertiaryText
    }
}
