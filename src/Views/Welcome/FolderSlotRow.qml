import QtQuick
import QtQuick.Controls
import Vimbo

// One library folder: its icon (grey when unset, green when found, orange when gone), its name with
// an optional count, its path or state, the choose button, and the clear button when asked for.
Item {
    id: row

    // Reads the folder's state from the disk.
    required property FolderPicker picker
    property string label
    property string symbol
    property url url
    property int itemCount: -1 // none
    property bool clearable: false
    signal choose
    signal clear

    readonly property bool isSet: url.toString() !== ""
    // Read from the disk each time the folder changes or the row is made.
    readonly property bool exists: picker.exists(url)
    readonly property string statusText: picker.statusText(url)

    implicitWidth: 560
    implicitHeight: content.implicitHeight + 4

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 12

        SymbolIcon {
            objectName: "folderIcon"
            width: 24
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 15
            color: !row.isSet ? Theme.secondaryText : row.exists ? "#30d158" : "#ff9f0a"
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - choose.width - (clear.visible ? clear.width + 12 : 0) - 36
            spacing: 2

            Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.label
                    textFormat: Text.PlainText
                    font: Fonts.system(13, Font.DemiBold)
                    color: Theme.primaryText
                }
                Rectangle {
                    objectName: "countBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.itemCount >= 0 && row.isSet
                    width: count.implicitWidth + 12
                    height: count.implicitHeight + 4
                    radius: height / 2
                    color: Theme.withOpacity(Theme.secondaryText, 0.18)
                    Text {
                        id: count
                        anchors.centerIn: parent
                        text: row.itemCount
                        textFormat: Text.PlainText
                        font: Fonts.system(10, Font.Bold)
                        color: Theme.primaryText
                    }
                }
            }
            Text {
                objectName: "folderStatus"
                width: parent.width
                text: row.statusText
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.secondaryText
                elide: Text.ElideMiddle
                HoverHandler {
                    id: statusHover
                }
                ToolTip.visible: statusHover.hovered && row.isSet
                ToolTip.text: row.isSet ? row.url.toString().replace(/^file:\/\//, "") : ""
            }
        }
        Button {
            id: choose
            objectName: "chooseButton"
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: row.isSet ? "Changer…" : "Choisir…"
            font: Fonts.system(13)
            contentItem: Text {
                text: choose.text
                textFormat: Text.PlainText
                font: choose.font
                color: choose.hovered || choose.visualFocus ? Theme.accentSoft : Theme.primaryText
            }
            FocusRing {
                target: choose
            }
            onClicked: row.choose()
        }
        ToolButton {
            id: clear
            objectName: "clearButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.isSet && row.clearable
            display: AbstractButton.IconOnly
            contentItem: SymbolIcon {
                name: "xmark.circle"
                size: 15
                color: clear.hovered ? Theme.primaryText : Theme.secondaryText
            }
            background: null
            FocusRing {
                target: clear
                radius: height / 2
            }
            onClicked: row.clear()
            ToolTip.visible: hovered
            ToolTip.text: "Ne plus utiliser ce dossier"
        }
    }
}
