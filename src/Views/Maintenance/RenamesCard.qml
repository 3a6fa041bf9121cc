pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// The renames that can be undone, newest first, each with "Rendre son nom" and, once the user
// asked in vain, why its name could not be given back.
Rectangle {
    id: root

    property string title
    property var renames: []
    signal undo(string id)

    implicitHeight: column.implicitHeight + 28
    radius: 11
    color: Theme.surface

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10

        SectionHeader {
            width: parent.width
            title: root.title
            subtitle: "Le nom d'origine peut être rendu tant que la place est libre."
        }
        Repeater {
            model: root.renames
            delegate: Item {
                id: renameRow
                required property var modelData

                width: column.width
                height: Math.max(texts.implicitHeight, button.implicitHeight)

                Column {
                    id: texts
                    width: parent.width - button.width - 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        width: parent.width
                        text: renameRow.modelData.current
                        textFormat: Text.PlainText
                        font: Fonts.system(12, Font.Medium)
                        color: Theme.primaryText
                        elide: Text.ElideMiddle
                    }
                    Row {
                        width: parent.width
                        spacing: 5

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.uturn.backward"
                            size: 11
                            color: Theme.tertiaryText
                        }
                        Text {
                            width: Math.min(implicitWidth, parent.width - date.implicitWidth - 30)
                            text: renameRow.modelData.former
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                            elide: Text.ElideMiddle
                        }
                        Text {
                            id: date
                            text: renameRow.modelData.date
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                    }
                    Text {
                        objectName: "refusal"
                        width: parent.width
                        visible: text !== ""
                        text: renameRow.modelData.refusal
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.gold
                        wrapMode: Text.Wrap
                    }
                }
                SecondaryButtonStyle {
                    id: button
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Rendre son nom"
                    onClicked: root.undo(renameRow.modelData.id)
                }
            }
        }
    }
}
