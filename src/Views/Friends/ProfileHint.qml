import QtQuick
import Vimbo

// What a tab of the profile sheet says when it has nothing to show, centred and wrapped.
Item {
    property string text

    Text {
        anchors.fill: parent
        anchors.margins: 26
        text: parent.text
        textFormat: Text.PlainText
        font: Fonts.system(11.5)
        color: Theme.tertiaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
