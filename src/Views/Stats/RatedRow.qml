import QtQuick
import Vimbo

// A rated title: poster, title, the user's rating; a tap anywhere on the row opens the title.
Item {
    id: row

    property string title
    property string posterURL
    property string symbol
    property int rating
    signal opened

    implicitHeight: 51

    Rectangle {
        id: poster
        width: 34
        height: 51
        radius: 5
        color: Theme.surface
        clip: true

        RemoteImage {
            anchors.fill: parent
            url: row.posterURL
            maxPixel: 900
            symbol: row.symbol
        }
    }
    Text {
        x: poster.width + 12
        width: parent.width - x - badge.width - 24
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        font: Fonts.body
        color: Theme.primaryText
        elide: Text.ElideRight
    }
    MyRatingBadge {
        id: badge
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: row.rating > 0
        halfStars: row.rating
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.opened()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
