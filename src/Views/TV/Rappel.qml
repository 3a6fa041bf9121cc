import QtQuick
import Vimbo

// A key hint: the key's cap, then what the key does.
Row {
    id: hint

    property string touche
    property string texte
    property real echelle: 1

    spacing: 8 * echelle

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: cap.implicitWidth + 18
        height: cap.implicitHeight + 6
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.18)

        Text {
            id: cap
            anchors.centerIn: parent
            text: hint.touche
            textFormat: Text.PlainText
            font: Fonts.system(14 * hint.echelle, Font.DemiBold)
            color: Qt.rgba(1, 1, 1, 0.85)
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: hint.texte
        textFormat: Text.PlainText
        font: Fonts.system(16 * hint.echelle, Font.Medium)
        color: Qt.rgba(1, 1, 1, 0.85)
    }
}
