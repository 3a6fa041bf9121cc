import QtQuick
import QtQuick.Controls
import Vimbo

// One title of a person's filmography: the poster, marked when the library holds the title, then
// the title and the year with the character played. The whole tile is one button.
Item {
    id: tile

    required property string roleID
    required property string title
    required property string detail
    required property string posterURL
    required property string symbol
    required property bool inLibrary

    readonly property bool hovering: hover.hovered

    signal clicked

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: tile.clicked()

    Column {
        id: column
        width: parent.width
        spacing: 7

        Item {
            width: parent.width
            height: 192

            Rectangle {
                anchors.fill: parent
                radius: 11
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: tile.posterURL
                    maxPixel: 400
                    symbol: tile.symbol
                    title: tile.title
                }
            }
            SymbolIcon {
                objectName: "ownedMark"
                visible: tile.inLibrary
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 7
                name: "checkmark.circle.fill"
                size: 15
                color: Theme.fresh
                ToolTip.visible: markHover.hovered
                ToolTip.text: "Dans votre médiathèque"
                ToolTip.delay: 600

                HoverHandler {
                    id: markHover
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, tile.hovering ? 0.28 : 0.1)

                Behavior on border.color {
                    ColorAnimation { duration: Motion.hover.duration }
                }
            }
        }
        Column {
            width: parent.width
            spacing: 2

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
            Text {
                objectName: "detail"
                width: parent.width
                text: tile.detail
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.tertiaryText
                maximumLineCount: 1
                elide: Text.ElideRight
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
