import QtQuick
import Vimbo

// One title with the account's opinion: poster, title, year and date, the rating as five stars
// with its value, and the comment on up to four lines. Pressing the card opens the title. Its
// required properties are the roles of the review cards.
Item {
    id: card

    required property string mediaID
    required property string title
    required property string year
    required property string posterURL
    required property string symbol
    required property string date
    required property var stars
    required property string starValue
    required property string comment

    signal opened(string mediaID)

    implicitHeight: Math.max(93, texts.implicitHeight) + 26
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 13
        color: Theme.withOpacity(Theme.surface, hover.hovered ? 1 : 0.65)
        border.width: 1
        border.color: Theme.hairline

        Behavior on color {
            ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: card.opened(card.mediaID)
    }

    Rectangle {
        id: poster
        x: 13
        y: 13
        width: 62
        height: 93
        radius: 8
        color: Theme.surface
        clip: true

        RemoteImage {
            anchors.fill: parent
            url: card.posterURL
            maxPixel: 900
            symbol: card.symbol
            title: card.title
        }
    }
    Column {
        id: texts
        x: poster.x + poster.width + 14
        y: 13
        width: card.width - x - 13
        spacing: 6

        Item {
            width: parent.width
            height: titleText.implicitHeight

            Row {
                spacing: 9
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - dateText.implicitWidth - 9

                Text {
                    id: titleText
                    objectName: "title"
                    width: Math.min(implicitWidth, parent.width - yearText.implicitWidth - 9)
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    textFormat: Text.PlainText
                    font: Fonts.system(14.5, Font.DemiBold)
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    id: yearText
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.year !== ""
                    text: card.year
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            Text {
                id: dateText
                objectName: "date"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.date !== ""
                text: card.date
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.tertiaryText
            }
        }
        Row {
            objectName: "stars"
            visible: card.stars.length > 0
            spacing: 2

            Repeater {
                model: card.stars
                delegate: SymbolIcon {
                    required property string modelData
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData
                    size: 10
                    color: Theme.gold
                }
            }
            Text {
                objectName: "starValue"
                leftPadding: 2
                anchors.verticalCenter: parent.verticalCenter
                text: card.starValue
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.tertiaryText
            }
        }
        Text {
            objectName: "comment"
            width: parent.width
            visible: card.comment !== ""
            text: card.comment
            textFormat: Text.PlainText
            font: Fonts.system(12.5)
            color: Theme.secondaryText
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 2.5
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
    }
}
