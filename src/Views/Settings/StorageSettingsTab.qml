import QtQuick
import Vimbo

// "Entretien": the maintenance sheets, the library database and the poster cache.
SettingsCard {
    id: page

    function presentSheet(name) {
        sheetHost.sheet = name
        sheetHost.open()
    }

    StorageSettings {
        id: model
        store: App.store
        images: App.images
        Component.onCompleted: measureImageCache()
    }

    MaintenanceSheetHost {
        id: sheetHost
        store: App.store
        downloads: App.downloads
        container: App
    }

    SettingsSection {
        title: "Ménage"
        footnote: "Rien n'est supprimé sans vous : seuls les fichiers que vous cochez vont à la corbeille."

        SettingsRow {
            objectName: "duplicatesRow"
            label: "Rechercher les doublons"
            help: "Une même œuvre présente plusieurs fois sur le disque."
            symbol: "doc.on.doc"
            SettingsButton {
                text: "Rechercher…"
                onClicked: page.presentSheet("DuplicatesView")
            }
        }
        SettingsDivider {}
        SettingsRow {
            objectName: "incompleteRow"
            label: "Téléchargements inachevés"
            help: "Des fichiers qui portent un nom de film mais ne contiennent aucune vidéo."
            symbol: "exclamationmark.triangle"
            SettingsButton {
                text: "Vérifier…"
                onClicked: page.presentSheet("FichiersIncompletsView")
            }
        }
        SettingsDivider {}
        SettingsRow {
            objectName: "healthRow"
            label: "État de la médiathèque"
            help: "Fichiers vides ou introuvables, vidéos hors de tout titre, doublons, fiches mélangées, renommages à défaire."
            symbol: "stethoscope"
            SettingsButton {
                text: "Examiner…"
                onClicked: page.presentSheet("EtatMediathequeView")
            }
        }
    }
    SettingsSection {
        title: "La base de données"
        footnote: "Elle ne contient que ce que Vimbo sait de vos fichiers — jamais les fichiers eux‑mêmes. La compacter récupère l'espace laissé par ce qui a été supprimé."

        SettingsValue {
            label: "Emplacement"
            value: model.databasePath
            monospaced: true
        }
        SettingsDivider {}
        SettingsValue {
            label: "Taille"
            value: model.databaseSize
        }
        SettingsDivider {}
        SettingsValue {
            label: "Œuvres"
            value: model.works
        }
        SettingsDivider {}
        SettingsValue {
            label: "Fichiers vidéo"
            value: model.videoFiles
        }
        SettingsDivider {}
        SettingsRow {
            objectName: "compactRow"
            label: "Compacter la base"
            help: model.compactionError !== "" ? model.compactionError
                                                : "Réorganise le fichier pour qu'il reprenne sa juste taille."
            symbol: "arrow.down.right.and.arrow.up.left"
            Row {
                spacing: 8
                Spinner {
                    visible: model.isCompacting
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                SettingsButton {
                    text: "Compacter"
                    enabled: !model.isCompacting
                    onClicked: model.compact()
                }
            }
        }
    }
    SettingsSection {
        title: "Le cache des affiches"
        footnote: "Les affiches vidées seront retéléchargées à la demande, sans que vous ayez rien à faire."

        SettingsValue {
            label: "Taille occupée"
            value: model.imageCacheSize
        }
        SettingsDivider {}
        SettingsRow {
            label: "Vider le cache"
            help: "À faire si une affiche s'affiche de travers, ou pour récupérer de la place."
            symbol: "photo.badge.arrow.down"
            Row {
                spacing: 8
                Spinner {
                    visible: model.isClearing
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                SettingsButton {
                    text: "Vider"
                    enabled: !model.isClearing
                    onClicked: model.clearImageCache()
                }
            }
        }
    }
}
