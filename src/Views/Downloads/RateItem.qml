import QtQuick
import Vimbo

// One total rate of the downloads header: its arrow and its value, in one tint.
Row {
    property string symbol
    property string text
    property color tint

    spacing: 5

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: parent.symbol
        size: 10
        color: parent.tint
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        textFormat: Text.PlainText
        font: Fonts.system(12, Font.Medium)
        color: parent.tint
    }
}
