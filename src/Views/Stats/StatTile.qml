import QtQuick
import Vimbo

// One figure of the statistics page: a tinted symbol, the value above its title.
GlassPanel {
    id: tile

    property string title
    property string value
    property string symbol
    property color tint: Theme.accent

    radius: 15
    implicitHeight: row.implicitHeight + 28

    Row {
        id: row
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28
        spacing: 13

        Rectangle {
            width: 38
            height: 38
            radius: 11
            color: Theme.withOpacity(tile.tint, 0.14)

            SymbolIcon {
                anchors.centerIn: parent
                name: tile.symbol
                size: 17
                color: tile.tint
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 51
            spacing: 1

            Text {
                objectName: "value"
                width: parent.width
                text: tile.value
                textFormat: Text.PlainText
                font: Fonts.system(20, Font.DemiBold)
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: tile.title
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
                elide: Text.ElideRight
            }
        }
    }
}
