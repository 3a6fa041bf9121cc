import QtQuick
import Vimbo

// One TMDB review: the author, the rating pill and the date, then the text on four lines, or
// whole once "Lire la suite" is pressed. Its required properties are the roles of the review
// cards.
Rectangle {
    id: card

    required property string reviewID
    required property string author
    required property string ratingPill
    required property string date
    required property string text
    required property bool isLong
    required property bool expanded

    signal toggled(string reviewID)

    implicitHeight: column.implicitHeight + 24
    radius: 11
    color: Theme.surface

    Column {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 6

        Row {
            spacing: 8

            Text {
                objectName: "author"
                anchors.verticalCenter: parent.verticalCenter
                text: card.author
                textFormat: Text.PlainText
                font: Fonts.system(12.5, Font.DemiBold)
                color: Theme.primaryText
            }
            Row {
                objectName: "ratingPill"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.ratingPill !== ""
                spacing: 3

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star.fill"
                    size: 9
                    color: Theme.gold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.ratingPill
                    textFormat: Text.PlainText
                    font: Fonts.system(11, Font.Medium)
                    color: Theme.gold
                }
            }
            Text {
                objectName: "date"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.date !== ""
                text: card.date
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        Text {
            objectName: "text"
            width: parent.width
            text: card.text
            textFormat: Text.PlainText
            font: Fonts.system(12.5)
            color: Theme.secondaryText
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 2.5
            wrapMode: Text.Wrap
            maximumLineCount: card.expanded ? 100000 : 4
            elide: Text.ElideRight
        }
        LinkButton {
            objectName: "expand"
            visible: card.isLong
            text: card.expanded ? "Réduire" : "Lire la suite"
            font: Fonts.caption
            onClicked: card.toggled(card.reviewID)
        }
    }
}
