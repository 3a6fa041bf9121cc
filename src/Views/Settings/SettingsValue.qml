import QtQuick
import Vimbo

// A read-only line: a label and its value, which the user can select and copy.
SettingsRow {
    id: line

    property string value
    property bool monospaced: false

    TextEdit {
        id: shown
        width: Math.min(implicitWidth, 320)
        readOnly: true
        selectByMouse: true
        horizontalAlignment: Text.AlignRight
        text: metrics.elidedText
        font: line.monospaced ? Fonts.monospaced(12) : Fonts.system(12)
        color: Theme.secondaryText
        selectionColor: Theme.withOpacity(Theme.accent, 0.5)

        TextMetrics {
            id: metrics
            font: shown.font
            text: line.value
            elide: Text.ElideMiddle
            elideWidth: 320
        }
    }
}
