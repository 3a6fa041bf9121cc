import QtQuick
import Vimbo

// What a screen shows when it has nothing to list: a symbol, a title, an optional explanation and
// an optional main action, centred in all the space offered. The button shows only with both an
// action title and an action.
Item {
    id: root

    property string symbol
    property string title
    property string message
    property string actionTitle
    property var action: null

    readonly property bool hasAction: actionTitle !== "" && typeof action === "function"

    Column {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 80)
        spacing: 14

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: 42
            color: Theme.tertiaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 80)
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.section
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "message"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 420, root.width - 80)
            visible: root.message !== ""
            text: root.message
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.secondaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        // The button with 4 more points of space above it.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: button.implicitWidth
            height: button.implicitHeight + 4
            visible: root.hasAction

            PrimaryButtonStyle {
                id: button
                objectName: "action"
                y: 4
                text: root.actionTitle
                tint: "white"
                foreground: "black"
                onClicked: root.action()
            }
        }
    }
}
