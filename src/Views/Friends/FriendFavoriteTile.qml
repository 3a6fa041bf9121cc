import QtQuick
import Vimbo

// One favourite title of a friend: its poster over its title ("…" until known). A click opens the
// library's page when the library holds the title, else the page of a title outside it, then
// reports `opened` (the profile sheet closes on it).
Item {
    id: tile

    // A map of `FriendFaces` and the page's shared look-ups.
    required property var favorite
    required property FavoriteTitles titles
    signal opened

    readonly property bool large: width > 100
    readonly property var shown: titles.revision, titles.title(favorite)

    implicitWidth: 122
    implicitHeight: poster.height + 4 + caption.height

    Column {
        width: tile.width
        spacing: 4

        Item {
            id: poster
            objectName: "poster"
            width: tile.width
            height: tile.width * 1.5

            readonly property real radius: tile.large ? 10 : 7

            Rectangle {
                anchors.fill: parent
                radius: poster.radius
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: tile.shown.posterURL
                    maxPixel: 300
                    symbol: tile.favorite.kind === "series" ? "tv" : "film"
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: poster.radius
                color: "transparent"
                border.color: Theme.withOpacity("white", 0.1)
            }
        }
        Text {
            id: caption
            objectName: "caption"
            width: tile.width
            text: tile.shown.title
            textFormat: Text.PlainText
            font: Fonts.system(tile.large ? 11.5 : 9)
            color: Theme.tertiaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: if (tile.titles.open(tile.favorite))
            tile.opened()
    }
}
