import QtQuick
import Vimbo

// Stands where a screen that the program does not carry yet will be, under the screen's name.
Item {
    property string title
    property string symbol: "sparkles"
    property string message: "Cet écran arrive dans une prochaine version de Vimbo."

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 460)
        spacing: 10

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: parent.parent.symbol
            size: 38
            color: Theme.tertiaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: parent.parent.title
            textFormat: Text.PlainText
            font: Fonts.title
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            text: parent.parent.message
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
}
