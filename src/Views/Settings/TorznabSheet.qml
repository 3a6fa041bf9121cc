import QtQuick
import QtQuick.Controls
import Vimbo

// "Nouvelle source Torznab": an indexer's address added by hand. Closing keeps what was typed.
Popup {
    id: sheet

    required property IndexerSettings model

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    padding: 20
    modal: true
    // The keyboard goes in with it: Escape closes it, not what lies behind.
    focus: true
    visible: model.isAddingSource
    onClosed: model.isAddingSource = false
    onOpened: FirstField.focus(contentItem)
    background: Rectangle {
        radius: 12
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    Column {
        width: parent.width
        spacing: 14

        Text {
            text: "Nouvelle source Torznab"
            font: Fonts.system(15, Font.DemiBold)
            color: Theme.primaryText
        }
        SettingsTextField {
            width: parent.width
            placeholderText: "Nom"
            text: sheet.model.newName
            onTextEdited: sheet.model.newName = text
        }
        SettingsTextField {
            width: parent.width
            placeholderText: "Adresse (http://hôte/1/api)"
            monospaced: true
            text: sheet.model.newEndpoint
            onTextEdited: sheet.model.newEndpoint = text
            onAccepted: sheet.model.addSource()
        }
        SettingsTextField {
            objectName: "torznabKeyField"
            width: parent.width
            placeholderText: "Clé d'API"
            echoMode: TextInput.Password
            text: sheet.model.newKey
            onTextEdited: sheet.model.newKey = text
            onAccepted: sheet.model.addSource()
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            SettingsButton {
                text: "Annuler"
                onClicked: sheet.model.isAddingSource = false
            }
            SettingsButton {
                text: "Ajouter"
                enabled: sheet.model.canAdd
                onClicked: sheet.model.addSource()
            }
        }
    }
}
