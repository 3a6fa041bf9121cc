import QtQuick
import QtQuick.Controls
import Vimbo

// A text field of the settings pages: a rounded field on the card's surface.
TextField {
    id: control

    property bool monospaced: false

    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    placeholderTextColor: Theme.tertiaryText
    color: Theme.primaryText
    font: monospaced ? Fonts.monospaced(11.5) : Fonts.system(12)
    selectByMouse: true
    background: Rectangle {
        radius: 7
        color: Theme.surface
        border.color: Theme.hairline

        FocusRing {
            target: control
            radius: 7 + outset
        }
    }
}
