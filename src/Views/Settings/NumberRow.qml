import QtQuick
import Vimbo

// A whole number typed in a field: `commit` saves it or returns the French message to show.
SettingsRow {
    id: row

    property var number
    property string note
    property string unit
    // What an empty field stands for.
    property string placeholder
    property var commit: text => ""
    property string error

    Row {
        spacing: 8
        Text {
            visible: row.error !== "" || row.note !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.error !== "" ? row.error : row.note
            textFormat: Text.PlainText
            font: Fonts.system(10.5)
            color: row.error !== "" ? Theme.rotten : Theme.secondaryText
        }
        SettingsTextField {
            id: field
            width: 80
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: TextInput.AlignRight
            placeholderText: row.placeholder
            text: row.number === undefined ? "" : String(row.number)
            onEditingFinished: {
                row.error = row.commit(text)
                if (row.error === "")
                    text = Qt.binding(() => row.number === undefined ? "" : String(row.number))
            }
        }
        Text {
            visible: row.unit !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.unit
            textFormat: Text.PlainText
            font: Fonts.system(10.5)
            color: Theme.secondaryText
        }
    }
}
