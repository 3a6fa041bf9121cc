import QtQuick
import QtQuick.Controls
import Vimbo

// "Fiches et affiches": identification, language, refresh, renaming, and the user's own keys.
SettingsCard {
    id: page

    MetadataSettings {
        id: model
        settings: App.settings
        store: App.store
    }

    SettingsSection {
        title: "Comment Vimbo remplit les fiches"

        SettingsRow {
            label: "Récupérer les fiches après une analyse"
            help: "Affiches, résumés, castings et épisodes sont cherchés dès qu'un nouveau fichier apparaît."
            symbol: "sparkles"
            SettingsSwitch {
                checked: App.settings.autoFetchMetadata
                onToggled: App.settings.autoFetchMetadata = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Langue des fiches"
            symbol: "globe"
            SettingsPicker {
                width: 180
                model: model.languages
                textRole: "name"
                currentIndex: model.languageIndex
                onActivated: index => model.languageIndex = index
            }
        }
        SettingsDivider {}
        SettingsRow {
            objectName: "refreshDaysRow"
            label: model.refreshLabel
            help: "Une fiche vieillit : les notes changent, les épisodes s'ajoutent."
            symbol: "calendar"
            SettingsStepper {
                value: App.settings.metadataRefreshDays
                from: 1
                to: 365
                onMoved: days => App.settings.metadataRefreshDays = days
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Actualiser maintenant"
            help: model.refreshHelp
            symbol: "arrow.clockwise"
            Row {
                spacing: 8
                enabled: !model.busy
                SettingsButton {
                    text: "Manquantes"
                    onClicked: model.refreshMissing()
                }
                SettingsButton {
                    text: "Toutes"
                    onClicked: model.refreshAll()
                }
            }
        }
    }
    SettingsSection {
        title: "Le nom des fichiers"
        footnote: model.renamingFootnote

        SettingsRow {
            label: "Renommer d'après le titre identifié"
            symbol: "textformat"
            SettingsSwitch {
                checked: App.settings.renameAfterMatch
                onToggled: App.settings.renameAfterMatch = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Renommer les fichiers déjà identifiés"
            symbol: "square.and.pencil"
            SettingsButton {
                objectName: "renameButton"
                text: "Renommer"
                enabled: !model.busy
                onClicked: model.renameAll()
            }
        }
    }
    SettingsSection {
        title: "Vos propres clés"
        footnote: model.keysFootnote

        SettingsKeyRow {
            objectName: "tmdbKeyRow"
            label: "Clé TMDB"
            help: model.tmdbStatus
            key: App.settings.tmdbKey
            keyPage: model.tmdbKeyPage
            canTest: model.canTestTmdb
            onEdited: text => model.saveTmdbKey(text)
            onTest: model.testTmdb()
        }
        SettingsDivider {}
        SettingsKeyRow {
            objectName: "omdbKeyRow"
            label: "Clé OMDb"
            help: model.omdbStatus
            key: App.settings.omdbKey
            keyPage: model.omdbKeyPage
            canTest: model.canTestOmdb
            onEdited: text => model.saveOmdbKey(text)
            onTest: model.testOmdb()
        }
    }
}
