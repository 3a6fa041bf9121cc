import QtQuick
import QtQuick.Controls
import Vimbo

// A caption over a one-line field; the text is the caller's, written at every keystroke.
Column {
    id: field

    property string label
    property string prompt
    property alias text: input.text
    readonly property alias input: input

    spacing: 5

    Text {
        text: field.label
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
    TextField {
        id: input
        objectName: "fieldInput"
        width: field.width
        placeholderText: field.prompt
        placeholderTextColor: Theme.tertiaryText
        color: Theme.primaryText
        font: Fonts.system(13)
        padding: 11
        background: FieldFrame {
            focused: input.activeFocus
        }
    }
}
