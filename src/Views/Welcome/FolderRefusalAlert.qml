import QtQuick
import QtQuick.Controls
import Vimbo

// Why a chosen folder was refused; a root without its two subfolders may still serve as the film
// or the series folder, or another folder may be chosen.
Dialog {
    id: alert

    required property FolderPicker picker
    signal anotherFolder

    objectName: "folderAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 40 : 460)
    modal: true
    // The keyboard goes in with it: Escape closes it, not what lies behind.
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    onClosed: picker.dismissAlert()
    // Its first button takes the keys as it opens: Return presses it.
    onOpened: (picker.canUseSeparately ? anotherFolderButton : okButton).forceActiveFocus(Qt.TabFocusReason)

    // Up exactly while the picker has a refusal to tell.
    Connections {
        target: alert.picker
        function onAlertChanged() {
            alert.picker.alertTitle !== "" ? alert.open() : alert.close()
        }
    }

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
    contentItem: Column {
        spacing: 12

        Text {
            width: parent.width
            text: alert.picker.alertTitle
            textFormat: Text.PlainText
            font: Fonts.system(15, Font.DemiBold)
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "alertText"
            width: parent.width
            text: alert.picker.alertText
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
        Column {
            width: parent.width
            spacing: 8
            topPadding: 4

            PrimaryButtonStyle {
                id: anotherFolderButton
                objectName: "anotherFolderButton"
                width: parent.width
                visible: alert.picker.canUseSeparately
                text: "Choisir un autre dossier"
                tint: "white"
                foreground: "black"
                onClicked: {
                    alert.close()
                    alert.anotherFolder()
                }
            }
            SecondaryButtonStyle {
                objectName: "useAsMoviesButton"
                width: parent.width
                visible: alert.picker.canUseSeparately
                text: "Utiliser comme dossier Films"
                onClicked: alert.picker.chooseMovies(alert.picker.refusedFolder)
            }
            SecondaryButtonStyle {
                objectName: "useAsSeriesButton"
                width: parent.width
                visible: alert.picker.canUseSeparately
                text: "Utiliser comme dossier Séries"
                onClicked: alert.picker.chooseSeries(alert.picker.refusedFolder)
            }
            PrimaryButtonStyle {
                id: okButton
                objectName: "okButton"
                width: parent.width
                visible: !alert.picker.canUseSeparately
                text: "OK"
                tint: "white"
                foreground: "black"
                onClicked: alert.close()
            }
        }
    }
}
