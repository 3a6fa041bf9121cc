import QtQuick
import Vimbo

// A title's one-line summary: its certification as a badge, then year, seasons and episodes or
// running time, and genres, joined with " · ". Shows nothing without any of them.
Row {
    id: line

    property string certification
    property string text

    spacing: 9

    Badge {
        anchors.verticalCenter: parent.verticalCenter
        visible: line.certification !== ""
        text: line.certification
        tint: Theme.surfaceStrong
        foreground: Theme.secondaryText
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: line.text !== ""
        text: line.text
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.secondaryText
    }
}
