import QtQuick
import Vimbo

// An examination under way: a spinner over its text, centred in the content area.
Column {
    property string text

    anchors.centerIn: parent
    spacing: 10

    Spinner {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 28
        height: 28
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: parent.text
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
}
