import QtQuick
import Vimbo

// One viewing event: the title's poster, its title ("Titre supprimé" once it left the library), the
// event with the episode code, the time, and for a known length the position reached with its
// stripe. A click opens the title while it is in the library. Its required properties are the
// roles of the history rows.
Item {
    id: row

    required property string mediaID
    required property string title
    required property string posterURL
    required property string eventLabel
    required property string episode
    required property string playedAt
    required property string position
    required property real fraction

    signal opened(string mediaID)

    implicitHeight: content.implicitHeight + 22
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: hover.hovered ? Theme.surface : "transparent"
    }
    HoverHandler {
        id: hover
        cursorShape: row.mediaID !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: if (row.mediaID !== "") row.opened(row.mediaID)
    }

    Row {
        id: content
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 20
        spacing: 14

        Rectangle {
            width: 44
            height: 66
            radius: 6
            color: Theme.surface
            clip: true
            anchors.verticalCenter: parent.verticalCenter

            RemoteImage {
                anchors.fill: parent
                url: row.posterURL
                maxPixel: 900
                symbol: "film"
            }
        }
        Column {
            width: content.width - 44 - 14 - (positionColumn.visible ? positionColumn.width + 14 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                objectName: "title"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Row {
                objectName: "eventLine"
                width: parent.width
                spacing: 6

                Text {
                    id: eventText
                    text: row.eventLabel
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
                Dot {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.episode !== ""
                }
                Text {
                    objectName: "episode"
                    width: Math.min(implicitWidth, parent.width - eventText.width - 20)
                    visible: row.episode !== ""
                    text: row.episode
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                text: row.playedAt
                textFormat: Text.PlainText
                font: Fonts.system(10)
                color: Theme.tertiaryText
            }
        }
        Column {
            id: positionColumn
            objectName: "position"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.position !== ""
            spacing: 4

            Text {
                anchors.right: parent.right
                text: row.position
                textFormat: Text.PlainText
                font: Fonts.monospaced(11, Font.Medium)
                color: Theme.secondaryText
            }
            ProgressStripe {
                width: 110
                height: 3.5
                fraction: row.fraction
            }
        }
    }
}
