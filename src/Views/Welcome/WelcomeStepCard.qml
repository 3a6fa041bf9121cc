import QtQuick
import Vimbo

// One numbered card of the welcome sheet: the number in an accent disc, the title, the
// description wrapping as it needs, then the card's own content.
GlassPanel {
    id: card

    property int number
    property string title
    property string description
    property real contentSpacing: 12
    default property alias cardContent: contentColumn.data

    radius: 18
    implicitHeight: body.implicitHeight + 36

    Row {
        id: body
        x: 18
        y: 18
        width: card.width - 36
        spacing: 15

        Rectangle {
            width: 26
            height: 26
            radius: 13
            color: Theme.accent
            Text {
                anchors.centerIn: parent
                text: card.number
                textFormat: Text.PlainText
                font: Fonts.system(13, Font.Bold)
                color: "black"
            }
        }
        Column {
            width: parent.width - 26 - 15
            spacing: 9

            Text {
                text: card.title
                textFormat: Text.PlainText
                font: Fonts.section
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                text: card.description
                textFormat: Text.PlainText
                font: Fonts.body
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
            Column {
                id: contentColumn
                width: parent.width
                spacing: card.contentSpacing
            }
        }
    }
}
