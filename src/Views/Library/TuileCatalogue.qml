import QtQuick
import QtQuick.Controls
import Vimbo

// One title of a genre's catalogue: its 2:3 poster (marked "Chez vous" when owned), its title,
// then its year and rating (IMDb's in gold once known, TMDB's until then). A click opens its page.
Item {
    id: tile

    required property string title
    required property string year
    required property string posterURL
    required property string symbol
    required property string ownedID
    required property string ratingText
    required property bool ratingIsIMDb
    required property string ratingHelp

    readonly property bool hovering: hover.hovered && !Theme.reduceEffects

    signal clicked

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title

    Column {
        id: column
        width: parent.width
        spacing: 7

        Item {
            id: artwork
            width: parent.width
            height: width * 1.5
            scale: tile.hovering ? 1.03 : 1

            Behavior on scale {
                MotionAnimation { motion: Motion.hover }
            }

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: tile.posterURL
                    maxPixel: 500
                    symbol: tile.symbol
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: Theme.hairline
            }
            Rectangle {
                objectName: "ownedMark"
                visible: tile.ownedID !== ""
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 7
                width: mark.implicitWidth + 14
                height: mark.implicitHeight + 6
                radius: height / 2
                color: Theme.withOpacity(Theme.fresh, 0.9)

                Row {
                    id: mark
                    anchors.centerIn: parent
                    spacing: 3
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark"
                        size: 10
                        color: "black"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Chez vous"
                        font: Fonts.system(10, Font.DemiBold)
                        color: "black"
                    }
                }
            }
        }
        Text {
            width: parent.width
            text: tile.title
            textFormat: Text.PlainText
            font: Fonts.system(12.5, Font.Medium)
            color: Theme.primaryText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            spacing: 6
            visible: tile.year !== "" || tile.ratingText !== ""

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.year !== ""
                text: tile.year
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
            Dot {
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.ratingText !== ""
            }
            Row {
                objectName: "rating"
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.ratingText !== ""
                spacing: 3

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.ratingIsIMDb
                    name: "star.fill"
                    size: 8
                    color: Theme.gold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.ratingText
                    textFormat: Text.PlainText
                    font: Fonts.system(11, tile.ratingIsIMDb ? Font.DemiBold : Font.Normal)
                    color: tile.ratingIsIMDb ? Theme.gold : Theme.tertiaryText
                }
                ToolTip.visible: ratingHover.hovered
                ToolTip.text: tile.ratingHelp
                ToolTip.delay: 600

                HoverHandler {
                    id: ratingHover
                }
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.clicked()
    }
}
