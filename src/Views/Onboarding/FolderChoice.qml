import QtQuick
import QtQuick.Controls
import Vimbo

// One library folder of the first run: its symbol and "Choisir un dossier…" until one is chosen,
// then a green check, the folder's path and "Changer". A click anywhere on it chooses.
AbstractButton {
    id: row

    property string symbol
    property string label
    property url url
    signal choose

    readonly property bool isSet: url.toString() !== ""

    implicitHeight: content.implicitHeight + 26
    hoverEnabled: true
    onClicked: choose()

    background: Rectangle {
        radius: 12
        color: Theme.withOpacity(Theme.surface, row.hovered ? 1 : 0.65)
        border.width: 1
        border.color: row.isSet ? Theme.withOpacity(Theme.fresh, 0.35) : Theme.hairline

        FocusRing {
            target: row
            radius: 12 + outset
        }

        Behavior on color {
            ColorAnimation {
                duration: Motion.hover.duration
                easing: Motion.hover.easing
            }
        }
    }
    contentItem: Item {
        Row {
            id: content
            x: 13
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26 - (change.visible ? change.implicitWidth + 12 : 0)
            spacing: 12

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                name: row.isSet ? "checkmark.circle.fill" : row.symbol
                size: 17
                color: row.isSet ? Theme.fresh : Theme.tertiaryText
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22 - 12
                spacing: 2

                Text {
                    text: row.label
                    textFormat: Text.PlainText
                    font: Fonts.system(13, Font.Medium)
                    color: Theme.primaryText
                }
                Text {
                    objectName: "folderPath"
                    width: parent.width
                    text: row.isSet ? decodeURIComponent(row.url.toString().replace(/^file:\/\//, "")) : "Choisir un dossier…"
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5)
                    color: Theme.tertiaryText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }
        Text {
            id: change
            anchors.right: parent.right
            anchors.rightMargin: 13
            anchors.verticalCenter: parent.verticalCenter
            visible: row.isSet
            text: "Changer"
            font: Fonts.system(10.5)
            color: Theme.tertiaryText
        }
    }
}
