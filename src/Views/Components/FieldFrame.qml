import QtQuick
import Vimbo

// The fill and inner hairline of the first run's fields, ringed while its field has the keyboard.
Rectangle {
    property real cornerRadius: 11
    property bool focused: false

    radius: cornerRadius
    color: Theme.surface
    border.width: 1
    border.color: Theme.hairline

    FocusRing {
        focused: parent.focused
        radius: parent.cornerRadius + outset
    }
}
