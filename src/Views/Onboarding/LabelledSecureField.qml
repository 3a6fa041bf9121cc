import QtQuick
import QtQuick.Controls
import Vimbo

// A caption over a password field whose eye shows or hides the password; the text stays as typed
// across the switch and the field keeps the keyboard. An optional note under the field says what
// the password still lacks.
Column {
    id: field

    property string label
    property alias text: input.text
    property bool enClair: false
    property string note
    readonly property alias input: input

    spacing: 5

    Text {
        text: field.label
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
    FieldFrame {
        width: field.width
        height: row.implicitHeight + 22
        focused: input.activeFocus

        Row {
            id: row
            x: 11
            y: 11
            width: parent.width - 22
            spacing: 8

            TextField {
                id: input
                objectName: "passwordInput"
                width: row.width - reveal.width - row.spacing
                anchors.verticalCenter: parent.verticalCenter
                echoMode: field.enClair ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                placeholderText: "Six caractères au moins"
                placeholderTextColor: Theme.tertiaryText
                color: Theme.primaryText
                font: Fonts.system(13)
                padding: 0
                background: null
            }
            AbstractButton {
                id: reveal
                objectName: "revealButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                contentItem: SymbolIcon {
                    name: field.enClair ? "eye.slash" : "eye"
                    size: 12
                    color: Theme.tertiaryText
                }
                ToolTip.visible: hovered
                ToolTip.text: field.enClair ? "Masquer le mot de passe" : "Afficher le mot de passe"
                onClicked: {
                    field.enClair = !field.enClair
                    Qt.callLater(() => input.forceActiveFocus())
                }
            }
        }
    }
    Text {
        objectName: "passwordNote"
        width: field.width
        visible: text !== ""
        text: field.note
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
}
