import QtQuick
import Vimbo

// One public rating: a dot in `tint`, the value and its label, and a second line with the detail
// (blank when there is none, so that every pill of a row has the same height).
GlassPanel {
    id: root

    property string label
    property string value
    property string detail
    property color tint: Theme.gold

    radius: 10
    implicitWidth: Math.max(104, line.implicitWidth + 22)
    implicitHeight: line.implicitHeight + 14

    Row {
        id: line
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: root.tint
        }
        Column {
            Row {
                spacing: 4

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.value
                    textFormat: Text.PlainText
                    font: Fonts.system(13, Font.DemiBold)
                    color: Theme.primaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            Text {
                text: root.detail === "" ? " " : root.detail
                textFormat: Text.PlainText
                font: Fonts.system(10)
                color: Theme.tertiaryText
            }
        }
    }
}
