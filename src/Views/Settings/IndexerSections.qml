import QtQuick
import Vimbo

// "Indexeurs" and "Prowlarr": the user's Torznab indexers, added by hand or imported.
Column {
    id: sections

    required property Item page
    required property IndexerSettings model

    width: parent ? parent.width : implicitWidth

    SettingsSection {
        visible: sections.page.shows("Indexeurs")
        title: "Indexeurs"

        Text {
            visible: sections.model.sources.length === 0
            x: 18
            width: sections.width - 36
            bottomPadding: 8
            text: "Aucun indexeur. Importez‑les depuis Prowlarr ou ajoutez une adresse Torznab."
            font: Fonts.system(11)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: sections.model.sources
            delegate: SettingsRow {
                id: source
                required property var modelData
                label: modelData.name
                help: modelData.endpoint
                Row {
                    spacing: 9
                    SettingsSwitch {
                        anchors.verticalCenter: parent.verticalCenter
                        checked: source.modelData.isEnabled
                        onToggled: sections.model.toggleSource(source.modelData.id)
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "minus.circle"
                        size: 17
                        color: Theme.secondaryText
                        Item {
                            anchors.fill: parent
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: sections.model.removeSource(source.modelData.id)
                            }
                        }
                    }
                }
            }
        }
        SettingsButton {
            objectName: "addTorznabButton"
            x: 18
            text: "Ajouter une adresse Torznab…"
            onClicked: sections.model.isAddingSource = true
        }
    }
    SettingsSection {
        visible: sections.page.shows("Prowlarr")
        title: "Prowlarr"
        footnote: "Prowlarr et Jackett exposent chacun de vos trackers au format Torznab. Vimbo ne connaît aucun site en propre : la liste des sources est entièrement la vôtre."

        SettingsRow {
            label: "Adresse"
            SettingsTextField {
                width: 260
                placeholderText: "http://localhost:9696"
                monospaced: true
                text: App.releaseSearch ? App.releaseSearch.prowlarrURL : ""
                onTextEdited: App.releaseSearch.prowlarrURL = text
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Clé d'API"
            SettingsTextField {
                width: 260
                echoMode: TextInput.Password
                monospaced: true
                text: App.releaseSearch ? App.releaseSearch.prowlarrKey : ""
                onTextEdited: App.releaseSearch.prowlarrKey = text
            }
        }
        Row {
            x: 18
            spacing: 8
            topPadding: 6
            SettingsButton {
                text: "Détecter"
                onClicked: sections.model.detect()
            }
            SettingsButton {
                text: "Importer les indexeurs"
                enabled: sections.model.canImport
                onClicked: sections.model.importIndexers()
            }
            Spinner {
                visible: sections.model.isImporting
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            visible: sections.model.importMessage !== ""
            x: 18
            width: sections.width - 36
            topPadding: 6
            text: sections.model.importMessage
            textFormat: Text.PlainText
            font: Fonts.system(11.5, Font.Medium)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
    }
    TorznabSheet {
        model: sections.model
    }
}
