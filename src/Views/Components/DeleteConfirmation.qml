import QtQuick
import QtQuick.Controls
import Vimbo

// Asks before a title's files go to the Trash. "Mettre à la corbeille" deletes through the store,
// which reports the outcome in its banner; "Annuler", which the keyboard starts on, changes nothing.
Dialog {
    id: dialog

    property string mediaID
    property string mediaTitle
    property string message: "Les fichiers partent à la corbeille : rien n'est effacé définitivement."
    // What "Mettre à la corbeille" does in place of the shared deletion (a page that also leaves).
    property var confirmAction: null
    // Read as the dialog opens: the title's files may have changed since the page was made.
    property string filesToTrash: ""

    onAboutToShow: filesToTrash = mediaID !== "" ? LibraryActions.filesToTrash(mediaID) : ""
    // Return keeps the files unless the user has moved the drawn focus to the Trash.
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    // Fixed: a wrapping title would otherwise size the dialog from its own width.
    width: 380
    modal: true
    // The keyboard goes in with it: Escape closes it, not what lies behind.
    focus: true
    anchors.centerIn: Overlay.overlay
    title: "Supprimer « " + mediaTitle + " » ?"
    padding: 20

    // Opaque: it opens over the title's own buttons, which a translucent panel let show through
    // among its own.
    background: Rectangle {
        objectName: "confirmationBackground"
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
    header: Text {
        padding: 20
        bottomPadding: 0
        text: dialog.title
        textFormat: Text.PlainText
        font: Fonts.cardTitle
        color: Theme.primaryText
        wrapMode: Text.Wrap
    }
    contentItem: Column {
        width: 340
        spacing: 10

        // Each file the deletion moves, when the title holds several (the parts of a film).
        Text {
            objectName: "filesToTrash"
            width: parent.width
            visible: text !== ""
            text: dialog.filesToTrash
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: dialog.message !== ""
            text: dialog.message
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    footer: Row {
        padding: 20
        topPadding: 0
        spacing: 10
        layoutDirection: Qt.RightToLeft

        PrimaryButtonStyle {
            objectName: "confirm"
            text: "Mettre à la corbeille"
            tint: Theme.accent
            onClicked: {
                if (typeof dialog.confirmAction === "function")
                    dialog.confirmAction();
                else
                    LibraryActions.deleteFromDisk(dialog.mediaID);
                dialog.close();
            }
        }
        SecondaryButtonStyle {
            id: cancelButton
            objectName: "cancel"
            text: "Annuler"
            onClicked: dialog.close()
        }
    }
}
