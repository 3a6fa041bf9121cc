import QtQuick
import QtQuick.Controls
import Vimbo

// The one way a transfer leaves the downloads screen: remove it from the list, remove it with its
// files (never offered for a library file), or nothing. Closing it in any way cancels.
Dialog {
    id: dialog

    required property DownloadsScreen screen

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 40 : 440)
    modal: true
    padding: 20
    topPadding: 18
    visible: screen.hasPendingRemoval
    onClosed: if (screen.hasPendingRemoval)
        screen.cancelRemoval()

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
    header: Text {
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        text: dialog.screen.removalTitle
        textFormat: Text.PlainText
        font: Fonts.system(15, Font.DemiBold)
        color: Theme.primaryText
        wrapMode: Text.Wrap
    }
    contentItem: Text {
        text: dialog.screen.removalMessage
        textFormat: Text.PlainText
        font: Fonts.system(12.5)
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
    footer: Flow {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 20
        leftPadding: 20
        bottomPadding: 18

        PrimaryButtonStyle {
            text: "Retirer de la liste"
            onClicked: dialog.screen.removeFromList()
        }
        PrimaryButtonStyle {
            visible: dialog.screen.removalOffersDeletion
            tint: "#e5484d"
            text: "Retirer et supprimer les fichiers"
            onClicked: dialog.screen.removeWithFiles()
        }
        SecondaryButtonStyle {
            text: "Annuler"
            onClicked: dialog.screen.cancelRemoval()
        }
    }
}
