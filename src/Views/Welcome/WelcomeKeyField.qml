import QtQuick
import QtQuick.Controls
import Vimbo

// An optional API key: its title with the "Obtenir une clé" link, then the masked field.
Column {
    id: field

    property string title
    property string link
    property alias text: input.text

    spacing: 4

    Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: field.title
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.tertiaryText
        }
        LinkButton {
            objectName: "keyLink"
            anchors.verticalCenter: parent.verticalCenter
            visible: field.link !== ""
            text: "Obtenir une clé"
            url: field.link
            font: Fonts.system(10.5)
        }
    }
    TextField {
        id: input
        width: Math.min(420, field.width)
        echoMode: TextInput.Password
        leftPadding: 8
        rightPadding: 8
        topPadding: 5
        bottomPadding: 5
        color: Theme.primaryText
        font: Fonts.monospaced(11.5)
        background: Rectangle {
            radius: 6
            color: Theme.surface
            border.color: Theme.hairline

            FocusRing {
                target: input
                radius: 6 + outset
            }
        }
    }
}
