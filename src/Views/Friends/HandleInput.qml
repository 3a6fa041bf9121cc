import QtQuick
import QtQuick.Controls
import Vimbo

// The capsule where a friend's handle is typed after a fixed "@": it holds only what `field` keeps
// (a normalised handle), and Return adds whatever the button's state.
Rectangle {
    id: capsule

    required property HandleField field
    property real fontSize: 13
    property real leading: 10
    property real verticalPadding: 8

    implicitWidth: 260
    implicitHeight: input.implicitHeight
    radius: height / 2
    color: Theme.surface
    border.color: Theme.hairline

    Text {
        id: at
        x: capsule.leading
        anchors.verticalCenter: parent.verticalCenter
        text: "@"
        font: Fonts.system(capsule.fontSize)
        color: Theme.tertiaryText
    }
    TextField {
        id: input
        objectName: "handleInput"
        anchors.left: at.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 0
        rightPadding: capsule.leading
        topPadding: capsule.verticalPadding
        bottomPadding: capsule.verticalPadding
        placeholderText: "pseudonyme"
        placeholderTextColor: Theme.tertiaryText
        color: Theme.primaryText
        font: Fonts.system(capsule.fontSize)
        background: null
        onTextEdited: capsule.field.text = text
        onAccepted: capsule.field.add()
    }
    // The field's text wins over what was typed: normalised as typed, emptied after an add.
    Connections {
        target: capsule.field
        function onTextChanged() {
            if (input.text !== capsule.field.text)
                input.text = capsule.field.text
        }
    }
}
