pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Vimbo

// "Dossiers": the film and series folders, the scan, and emptying the library's index.
SettingsCard {
    id: page

    LibrarySettings {
        id: model
        settings: App.settings
        store: App.store
    }

    SettingsSection {
        title: "Où sont vos fichiers"
        footnote: "Les deux dossiers sont indépendants : ils peuvent être n'importe où, sur des disques différents. Vimbo ne déplace ni ne renomme rien sans vous le demander."

        SettingsFolderRow {
            objectName: "moviesRow"
            label: "Films"
            symbol: "film"
            help: model.moviesHelp
            present: model.hasMoviesFolder
            onChoose: folders.ask("movies")
            onRemove: picker.clearMovies()
        }
        SettingsDivider {}
        SettingsFolderRow {
            objectName: "seriesRow"
            label: "Séries"
            symbol: "tv"
            help: model.seriesHelp
            present: model.hasSeriesFolder
            onChoose: folders.ask("series")
            onRemove: picker.clearSeries()
        }
        SettingsDivider {}
        SettingsRow {
            label: "Dossier racine"
            help: "Si vous avez déjà un dossier contenant /Films et /Series, celui‑ci remplit les deux en une fois."
            symbol: "folder.badge.gearshape"
            SettingsButton {
                objectName: "rootChooseButton"
                text: "Choisir…"
                onClicked: folders.ask("root")
            }
        }
    }
    SettingsSection {
        title: "L'analyse"

        SettingsRow {
            label: "Analyser au démarrage"
            help: "Au lancement de Vimbo, les dossiers sont relus."
            symbol: "arrow.clockwise"
            SettingsSwitch {
                checked: App.settings.scanOnLaunch
                onToggled: App.settings.scanOnLaunch = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Détecter les nouveaux fichiers"
            help: "Surveille les dossiers en arrière‑plan et relance une analyse quelques secondes après un ajout."
            symbol: "eye"
            SettingsSwitch {
                checked: App.settings.watchForChanges
                onToggled: App.settings.watchForChanges = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            objectName: "scanRow"
            label: "Analyser maintenant"
            help: model.lastScanText
            symbol: "magnifyingglass"
            Row {
                spacing: 8
                Spinner {
                    visible: model.busy
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                SettingsButton {
                    objectName: "scanButton"
                    text: "Analyser"
                    enabled: !model.busy
                    onClicked: model.scan()
                }
            }
        }
        SettingsDivider {
            visible: model.shownWarnings.length > 0
        }
        Column {
            objectName: "scanWarnings"
            visible: model.shownWarnings.length > 0
            x: 18
            width: parent.width - 36
            topPadding: 9
            bottomPadding: 9
            spacing: 4

            Text {
                text: model.warningsHeader
                textFormat: Text.PlainText
                font: Fonts.system(11.5, Font.Medium)
                color: Theme.gold
            }
            Repeater {
                model: model.shownWarnings
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    text: "• " + modelData
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5)
                    color: Theme.tertiaryText
                    wrapMode: Text.Wrap
                }
            }
        }
    }
    SettingsSection {
        title: "Ce que Vimbo sait lire"
        footnote: model.extensionsText
    }
    SettingsSection {
        title: "Repartir de zéro"

        SettingsRow {
            label: "Vider la médiathèque"
            help: "Supprime uniquement l'index de Vimbo — vos notes, favoris et progressions avec lui. Aucun fichier vidéo n'est touché."
            symbol: "trash"
            SettingsButton {
                text: "Vider…"
                onClicked: confirmReset.open()
            }
        }
    }

    // Folders are chosen by the same rules as in the welcome sheet and the menus.
    FolderPicker {
        id: picker
        settings: App.settings
        store: App.store
    }
    FolderDialogs {
        id: folders
        picker: picker
    }
    FolderRefusalAlert {
        picker: picker
        onAnotherFolder: folders.ask("root")
    }
    SettingsConfirmation {
        id: confirmReset
        title: "Vider la médiathèque ?"
        message: "Les notes, favoris et progressions seront également effacés. Aucun fichier vidéo ne sera supprimé."
        actionTitle: "Vider"
        onConfirmed: model.reset()
    }
}
