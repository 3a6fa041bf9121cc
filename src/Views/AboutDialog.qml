import QtQuick
import QtQuick.Controls
import Vimbo

// "À propos de Vimbo": the program's name, its version and build date, what it relies on.
Dialog {
    id: dialog

    required property MenuCommands menus

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    modal: true
    padding: 24

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    Column {
        width: parent.width
        spacing: 10

        Text {
            text: "Vimbo"
            font: Fonts.title
            color: Theme.primaryText
        }
        Text {
            width: parent.width
            text: dialog.menus.aboutHeadline
            textFormat: Text.PlainText
            font: Fonts.system(11, Font.Medium)
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "aboutCredits"
            width: parent.width
            text: dialog.menus.aboutCredits
            textFormat: Text.PlainText
            font: Fonts.system(10.5)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: dialog.menus.aboutCopyright
            textFormat: Text.PlainText
            font: Fonts.system(10)
            color: Theme.tertiaryText
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
