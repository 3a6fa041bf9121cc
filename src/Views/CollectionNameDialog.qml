import QtQuick
import QtQuick.Controls
import Vimbo

// The sidebar's alert that names a collection: a message, a "Nom" field and two buttons.
Dialog {
    id: dialog

    property string message
    property string acceptTitle
    property alias name: field.text
    property alias nameLength: field.maximumLength

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    focus: true
    padding: 18

    background: Rectangle {
        radius: 12
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
    header: Text {
        leftPadding: 18
        rightPadding: 18
        topPadding: 18
        text: dialog.title
        textFormat: Text.PlainText
        font: Fonts.system(14, Font.DemiBold)
        color: Theme.primaryText
    }

    Column {
        width: parent.width
        spacing: 12

        Text {
            width: parent.width
            visible: dialog.message !== ""
            text: dialog.message
            textFormat: Text.PlainText
            font: Fonts.system(12)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        TextField {
            id: field
            width: parent.width
            placeholderText: "Nom"
            focus: true
            onAccepted: dialog.accept()
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            id: accept
            text: dialog.acceptTitle
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole

            contentItem: Text {
                text: accept.text
                textFormat: Text.PlainText
                font: accept.font
                color: accept.palette.brightText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }
}
