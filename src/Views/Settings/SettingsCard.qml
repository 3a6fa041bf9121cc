import QtQuick
import Vimbo

// A settings page's rounded panel: its sections one under the other, as wide as offered.
Rectangle {
    default property alias content: body.data

    implicitHeight: body.implicitHeight + 16
    radius: 14
    color: Theme.surface
    border.color: Theme.hairline
    border.width: 1

    Column {
        id: body
        y: 8
        width: parent.width
    }
}
