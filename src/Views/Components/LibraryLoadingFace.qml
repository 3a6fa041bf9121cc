import QtQuick
import Vimbo

// What a screen that lists the library shows until the library's first load is published, in
// place of its lists and of an empty state that would not be true yet. Centred in all the space
// offered; the TV mode enlarges it.
Item {
    id: face

    property font font: Fonts.body
    property color color: Theme.secondaryText
    property real indicatorSize: 32

    Column {
        anchors.centerIn: parent
        spacing: face.indicatorSize * 0.45

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: face.indicatorSize
            height: face.indicatorSize
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Chargement de la médiathèque…"
            font: face.font
            color: face.color
        }
    }
}
