import QtQuick
import Vimbo

// The faint block shown while artwork loads.
Rectangle {
    color: Qt.rgba(1, 1, 1, 0.055)
}
