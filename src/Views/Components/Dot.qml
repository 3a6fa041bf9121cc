import QtQuick
import Vimbo

// The separator between the items of a line of text.
Rectangle {
    implicitWidth: 3
    implicitHeight: 3
    radius: 1.5
    color: Theme.tertiaryText
}
