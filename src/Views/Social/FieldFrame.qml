import QtQuick
import Vimbo

// The fill and inner hairline of the first run's fields.
Rectangle {
    property real cornerRadius: 11

    radius: cornerRadius
    color: Theme.surface
    border.width: 1
    border.color: Theme.hairline
}
