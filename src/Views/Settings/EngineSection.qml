import QtQuick
import QtQuick.Controls
import Vimbo

// "Moteur": the engine's status with its start and stop, its port, and what happens to finished
// downloads.
SettingsSection {
    id: section

    required property Item page
    required property EngineSettings model
    readonly property var settings: App.settings

    visible: page.shows("Moteur")
    title: "Moteur"

    SettingsRow {
        objectName: "engineStatus"
        label: section.model.statusTitle
        help: section.model.statusDetail
        symbol: section.model.statusState === "warning" ? "exclamationmark.triangle.fill"
                : section.model.statusState === "running" ? "checkmark.circle.fill" : "power"
        symbolColor: section.model.statusState === "warning" ? Theme.warning
                     : section.model.statusState === "running" ? Theme.fresh : Theme.secondaryText
        Item {
            implicitWidth: section.model.daemonMissing ? missing.implicitWidth : action.implicitWidth
            implicitHeight: action.implicitHeight
            Text {
                id: missing
                visible: section.model.daemonMissing
                anchors.verticalCenter: parent.verticalCenter
                text: "Introuvable dans l'application"
                font: Fonts.system(11)
                color: Theme.gold
            }
            SettingsButton {
                id: action
                visible: !section.model.daemonMissing
                text: App.downloads && App.downloads.isRunning ? "Arrêter" : "Démarrer"
                enabled: !(App.downloads && (App.downloads.isStarting || App.downloads.isStopping))
                onClicked: App.downloads.isRunning ? section.model.stop() : section.model.start()
            }
        }
    }
    SettingsDivider {}
    NumberRow {
        label: "Port local"
        help: "Vimbo n'utilise que son propre moteur : un moteur trouvé sur ce port et appartenant à une autre application (qBittorrent, Transmission…) est laissé intact, Vimbo prend le port libre suivant. Il n'écoute que sur 127.0.0.1 et son port de pairs est distinct."
        number: section.settings.transmissionPort
        note: section.model.activePortText
        commit: text => section.model.commitTransmissionPort(text)
    }
    SettingsDivider {}
    SettingToggle {
        label: "Démarrer le moteur en ouvrant l'onglet Téléchargements"
        key: "startEngineOnDemand"
    }
    SettingToggle {
        label: "Analyser la médiathèque à la fin d'un téléchargement"
        key: "scanAfterDownload"
    }
    SettingToggle {
        label: "Privilégier la vitesse (aucune limite, file large)"
        key: "maxSpeedProfile"
    }
    SettingsDivider {}
    ChoiceRow {
        label: "Ménage automatique"
        help: "Un film part à la corbeille seulement si les trois conditions sont réunies : Vimbo l'a téléchargé, vous l'avez regardé jusqu'au bout, et il n'est pas dans vos favoris. Vos propres fichiers ne sont jamais touchés, et rien n'est effacé définitivement."
        choices: section.model.cleanupChoices
        key: "autoCleanupDays"
    }
    SettingsDivider {}
    SettingToggle {
        label: "Retirer aussitôt ce qui vient d'un site public"
        help: "Torrent9, Cpasbien, The Pirate Bay et leurs semblables ne tiennent aucun compte de ce qu'on leur rend : le film récupéré, l'entrée n'a plus rien à faire dans la liste. Les fichiers, eux, ne bougent pas."
        key: "clearPublicDownloads"
    }
    SettingsDivider {}
    SettingToggle {
        label: "Retirer les téléchargements terminés de la liste"
        key: "clearFinishedDownloads"
    }
    SettingToggle {
        visible: section.settings.clearFinishedDownloads
        x: 18
        width: section.width - 18
        label: "Continuer à partager avant de retirer"
        help: section.model.seedNote
        key: "seedBeforeClearing"
    }
}
