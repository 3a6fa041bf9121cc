pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One work of the duplicates sheet: its title, the space to reclaim, then its files, best first,
// each with its folder.
Rectangle {
    id: card

    property var group: ({})
    property var selected: []
    signal toggled(string path, bool checked)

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
            height: titleText.implicitHeight

            Text {
                id: titleText
                width: parent.width - reclaim.implicitWidth - 12
                text: card.group.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Text {
                id: reclaim
                anchors.right: parent.right
                anchors.baseline: titleText.baseline
                text: card.group.reclaimableText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.gold
            }
        }
        Repeater {
            model: card.group.files
            delegate: Row {
                id: fileRow
                required property var modelData
                readonly property bool best: modelData.isBest

                width: column.width
                spacing: 9

                SheetCheckBox {
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !fileRow.best
                    checked: card.selected.indexOf(fileRow.modelData.path) >= 0
                    onToggled: checked => card.toggled(fileRow.modelData.path, checked)
                }
                Column {
                    width: parent.width - 25
                    spacing: 1

                    Text {
                        width: parent.width
                        text: fileRow.modelData.filename
                        textFormat: Text.PlainText
                        font: Fonts.system(12)
                        color: fileRow.best ? Theme.fresh : Theme.primaryText
                        elide: Text.ElideMiddle
                    }
                    // Two copies of one name are told apart by where they lie.
                    Text {
                        width: parent.width
                        text: fileRow.modelData.folder
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.secondaryText
                        elide: Text.ElideMiddle
                    }
                    Row {
                        spacing: 6
                        Text {
                            visible: fileRow.best
                            text: "à conserver"
                            font: Fonts.caption
                            color: Theme.fresh
                        }
                        Text {
                            text: fileRow.modelData.resolution
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                        // Not read in time: the rank comes from the file's size, not its picture.
                        Text {
                            visible: fileRow.modelData.pictureUnread
                            text: "image non lue"
                            font: Fonts.caption
                            color: Theme.gold
                        }
                        Text {
                            text: fileRow.modelData.sizeText
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                        Text {
                            visible: fileRow.modelData.isFrench
                            text: "FR"
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
        }
    }
}
