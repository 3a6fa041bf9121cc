import QtQuick
import Vimbo

// The placeholder of missing artwork: a symbol and an optional title on a faint diagonal gradient.
Item {
    id: root

    property string symbol: "photo"
    property string title

    clip: true

    // A vertical gradient turned along the diagonal, from the top-left corner to the bottom-right.
    Rectangle {
        readonly property real diagonal: Math.sqrt(root.width * root.width + root.height * root.height)

        anchors.centerIn: parent
        width: diagonal
        height: diagonal
        rotation: Math.atan2(root.height, root.width) * 180 / Math.PI - 90
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.1) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0.03) }
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: 26
            color: Theme.tertiaryText
        }
        Text {
            width: parent.width - 20
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.title !== ""
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.tertiaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
}
