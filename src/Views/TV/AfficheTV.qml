import QtQuick
import Vimbo

// One poster tile of a TV row: the 2:3 poster, `largeur` wide, with a progress stripe while the
// title has a resume point, and its title below. The focused tile grows over its neighbours with
// a white rim and a deeper shadow; the growth does not move the row.
Item {
    id: tile

    property string title
    property string posterURL
    property string symbol: "film"
    property bool reprise: false
    property real fraction: 0
    property real largeur: 132
    property real echelle: 1
    property bool focalisee: false

    signal clicked

    implicitWidth: largeur
    implicitHeight: column.implicitHeight
    z: focalisee ? 1 : 0

    Column {
        id: column
        spacing: 8 * tile.echelle

        Item {
            id: poster
            objectName: "poster"
            width: tile.largeur
            height: 1.5 * tile.largeur
            scale: tile.focalisee ? 1.12 : 1

            Behavior on scale {
                MotionAnimation { motion: Motion.tvFocus }
            }

            SoftShadow {
                anchors.fill: parent
                radius: 10 * tile.echelle
                blur: tile.focalisee ? 26 : 9
                shadowOpacity: tile.focalisee ? 0.75 : 0.35
                offset: Qt.point(0, tile.focalisee ? 12 : 4)
            }
            Rectangle {
                anchors.fill: parent
                radius: 10 * tile.echelle
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: tile.posterURL
                    maxPixel: 900
                    symbol: tile.symbol
                }
                ProgressStripe {
                    objectName: "stripe"
                    visible: tile.reprise
                    x: 8
                    width: parent.width - 16
                    height: 4
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    fraction: tile.fraction
                }
            }
            Rectangle {
                objectName: "rim"
                anchors.fill: parent
                radius: 10 * tile.echelle
                color: "transparent"
                border.width: tile.focalisee ? 4 : 0
                border.color: "white"
            }
        }
        Text {
            width: tile.largeur
            text: tile.title
            textFormat: Text.PlainText
            font: Fonts.system(14 * tile.echelle, tile.focalisee ? Font.DemiBold : Font.Normal)
            color: Qt.rgba(1, 1, 1, tile.focalisee ? 1 : 0.55)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.clicked()
    }
}
