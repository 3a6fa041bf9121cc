pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Informations": the title's catalogue data as label and value cells, in columns of 240 to 400
// points filled left to right; a long value wraps and makes its grid row taller.
GlassPanel {
    id: panel

    required property var rows

    readonly property int columns: Math.max(1, Math.floor((grid.width + 16) / (240 + 16)))
    readonly property real cellWidth: Math.min(400, (grid.width - (columns - 1) * 16) / columns)

    implicitHeight: content.implicitHeight + 36
    radius: 18

    Column {
        id: content
        x: 18
        y: 18
        width: panel.width - 36
        spacing: 13

        SectionHeader {
            width: parent.width
            title: "Informations"
        }
        Grid {
            id: grid
            objectName: "detailsGrid"
            width: parent.width
            columns: panel.columns
            columnSpacing: 16
            rowSpacing: 12

            Repeater {
                model: panel.rows

                delegate: Column {
                    required property var modelData

                    width: panel.cellWidth
                    spacing: 2

                    Text {
                        width: parent.width
                        text: parent.modelData.label.toUpperCase()
                        textFormat: Text.PlainText
                        font: Fonts.system(10.5, Font.DemiBold)
                        color: Theme.tertiaryText
                    }
                    TextEdit {
                        width: parent.width
                        text: parent.modelData.value
                        font: Fonts.body
                        color: Theme.primaryText
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        selectionColor: Theme.accent
                    }
                }
            }
        }
    }
}
