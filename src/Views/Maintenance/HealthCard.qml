pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One kind of trouble of the library health sheet: single files (each can be shown in the file
// manager) or groups of files under a heading, each file with its folder.
Rectangle {
    id: root

    property var card: ({})
    signal reveal(string path)

    implicitHeight: column.implicitHeight + 28
    radius: 11
    color: Theme.surface

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8

        Column {
            width: parent.width
            spacing: 2

            SectionHeader {
                width: parent.width
                title: root.card.title
            }
            // Whole, over as many lines as it takes: it says what the user can do.
            Text {
                width: parent.width
                text: root.card.subtitle
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: root.card.kind === "files" ? root.card.rows : []
            delegate: Item {
                id: fileRow
                required property var modelData

                width: column.width
                height: Math.max(20, names.implicitHeight)

                SymbolIcon {
                    id: warning
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    size: 13
                    color: Theme.gold
                }
                // The name, and under it the folder: two files of one name are told apart by it.
                Column {
                    id: names
                    x: warning.width + 8
                    width: parent.width - x - detail.implicitWidth - reveal.width - 24
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        width: parent.width
                        text: fileRow.modelData.name
                        textFormat: Text.PlainText
                        font: Fonts.system(12)
                        color: Theme.primaryText
                        elide: Text.ElideMiddle
                    }
                    Text {
                        width: parent.width
                        text: fileRow.modelData.folder
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                        elide: Text.ElideMiddle
                    }
                }
                Text {
                    id: detail
                    anchors.right: reveal.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: fileRow.modelData.detail
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                SymbolIcon {
                    id: reveal
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder"
                    size: 15
                    color: Theme.tertiaryText
                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: root.reveal(fileRow.modelData.path)
                        }
                    }
                }
            }
        }
        Text {
            visible: root.card.kind === "files" && root.card.more !== ""
            text: root.card.more || ""
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.tertiaryText
        }
        Repeater {
            model: root.card.kind === "groups" ? root.card.rows : []
            delegate: Column {
                id: group
                required property var modelData

                width: column.width
                topPadding: 4
                spacing: 3

                Text {
                    width: parent.width
                    text: group.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.cardTitle
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Repeater {
                    model: group.modelData.files
                    delegate: Item {
                        id: groupFile
                        required property var modelData

                        width: group.width
                        height: groupNames.implicitHeight

                        Column {
                            id: groupNames
                            width: parent.width - size.implicitWidth - 12
                            anchors.verticalCenter: parent.verticalCenter

                            Text {
                                width: parent.width
                                text: groupFile.modelData.filename
                                textFormat: Text.PlainText
                                font: Fonts.system(11.5)
                                color: Theme.secondaryText
                                elide: Text.ElideMiddle
                            }
                            Text {
                                width: parent.width
                                text: groupFile.modelData.folder
                                textFormat: Text.PlainText
                                font: Fonts.caption
                                color: Theme.tertiaryText
                                elide: Text.ElideMiddle
                            }
                        }
                        Text {
                            id: size
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: groupFile.modelData.sizeText
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
        }
    }
}
