import QtQuick
import QtQuick.Controls
import Vimbo

// A title of the library that can host a session: its poster over a two-line title.
AbstractButton {
    id: tile

    required property var title // a map of `SeancePage.candidates`

    implicitWidth: 116
    implicitHeight: column.implicitHeight
    hoverEnabled: true
    opacity: enabled ? (pressed ? 0.7 : 1) : 0.45

    contentItem: Column {
        id: column
        spacing: 7

        Rectangle {
            width: 116
            height: 174
            radius: 10
            color: Theme.surface
            clip: true

            RemoteImage {
                anchors.fill: parent
                url: tile.title.posterURL
                maxPixel: 400
                symbol: tile.title.symbol
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.color: Theme.withOpacity("white", tile.hovered ? 0.35 : 0.08)
            }
        }
        Text {
            width: 116
            text: tile.title.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Fonts.system(11.5)
            color: Theme.secondaryText
        }
    }
    background: null
}
