pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// One folder of hollow files: its name and total, "Tout cocher dans ce dossier", then its files.
Rectangle {
    id: card

    property var folder: ({})
    property var checked: []
    signal toggled(string path, bool checked)
    signal checkFolder
    signal reveal(string path)

    implicitHeight: column.implicitHeight + 24
    radius: 11
    color: Theme.surface

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 7

        Item {
            width: parent.width
            height: name.implicitHeight

            Text {
                id: name
                width: parent.width - summary.implicitWidth - 12
                text: card.folder.name
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideMiddle
            }
            Text {
                id: summary
                anchors.right: parent.right
                anchors.baseline: name.baseline
                text: card.folder.summary
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.gold
            }
        }
        Text {
            objectName: "checkFolder"
            text: "Tout cocher dans ce dossier"
            font: Fonts.caption
            color: Theme.accent
            Accessible.role: Accessible.Button
            Item {
                anchors.fill: parent
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: card.checkFolder()
                }
            }
        }
        Repeater {
            model: card.folder.files
            delegate: Item {
                id: fileRow
                required property var modelData

                width: column.width
                height: texts.implicitHeight

                SheetCheckBox {
                    id: box
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !fileRow.modelData.inUse
                    checked: card.checked.indexOf(fileRow.modelData.path) >= 0
                    onToggled: checked => card.toggled(fileRow.modelData.path, checked)
                }
                Column {
                    id: texts
                    x: box.width + 9
                    width: parent.width - x - revealButton.width - 9
                    spacing: 1

                    Text {
                        width: parent.width
                        text: fileRow.modelData.filename
                        textFormat: Text.PlainText
                        font: Fonts.system(12)
                        color: Theme.primaryText
                        elide: Text.ElideMiddle
                    }
                    Text {
                        text: fileRow.modelData.detail
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                }
                SymbolIcon {
                    id: revealButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder"
                    size: 15
                    color: Theme.tertiaryText
                    ToolTip.visible: revealHover.hovered
                    ToolTip.text: "Montrer dans le gestionnaire de fichiers"
                    HoverHandler {
                        id: revealHover
                    }
                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: card.reveal(fileRow.modelData.path)
                        }
                    }
                }
            }
        }
    }
}
