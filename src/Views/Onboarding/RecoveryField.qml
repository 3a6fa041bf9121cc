import QtQuick
import QtQuick.Controls
import Vimbo

// One masked entry of the new-password sheet: its caption over the field, no way to show it.
Column {
    id: field

    property string label
    property alias text: input.text

    spacing: 5

    Text {
        text: field.label
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
    TextField {
        id: input
        objectName: "recoveryInput"
        width: field.width
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        placeholderText: "Six caractères au moins"
        placeholderTextColor: Theme.tertiaryText
        color: Theme.primaryText
        font: Fonts.system(13)
        padding: 11
        background: FieldFrame {
            focused: input.activeFocus
        }
    }
}
