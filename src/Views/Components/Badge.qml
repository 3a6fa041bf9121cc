import QtQuick
import Vimbo

// A small upper-case label on a coloured plate.
Rectangle {
    id: root

    property alias text: label.text
    property color tint: Theme.accent
    property color foreground: Theme.primaryText

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 7
    radius: 5
    color: tint

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        font.family: Fonts.badge.family
        font.pointSize: Fonts.badge.pointSize
        font.weight: Fonts.badge.weight
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.4
        color: root.foreground
    }
}
