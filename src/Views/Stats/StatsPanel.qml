import QtQuick
import Vimbo

// A titled panel of the statistics page on frosted glass; its rows go inside.
GlassPanel {
    id: panel

    property string title
    default property alias rows: column.data

    radius: 18
    implicitHeight: column.implicitHeight + 36

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12

        SectionHeader {
            width: parent.width
            title: panel.title
        }
    }
}
