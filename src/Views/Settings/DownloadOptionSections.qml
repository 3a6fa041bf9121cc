import QtQuick
import QtQuick.Controls
import Vimbo

// The advanced download sections after "Moteur": working in the background, delayed starts, result
// filters, speed and sharing, the public trackers' instance and the peer port.
Column {
    id: sections

    required property Item page
    required property EngineSettings model
    readonly property var engine: App.downloads

    width: parent ? parent.width : implicitWidth

    SettingsSection {
        visible: sections.page.shows("Téléchargements simultanés")
        title: "Téléchargements simultanés"

        SettingsRow {
            label: "Ouvrir Vimbo au démarrage, sans afficher la fenêtre"
            help: "Vimbo travaille en fond : les téléchargements en cours continuent et les rendez‑vous pris avec vos amis partent à l'heure dite, même si vous n'avez pas ouvert la fenêtre. À l'ouverture de session, Vimbo garde sa fenêtre réduite dans la barre des tâches ; le relancer la fait revenir."
            SettingsSwitch {
                checked: App.settings.launchAtLogin
                onToggled: {
                    sections.model.setLaunchAtLogin(checked)
                    checked = Qt.binding(() => App.settings.launchAtLogin)
                }
            }
        }
        SharedTrustRows {
            model: SharedTrustSettings {
                settings: App.settings
                social: App.social
                network: App.networkWatch
            }
        }
    }
    SettingsSection {
        visible: sections.page.shows("Démarrage")
        title: "Démarrage"

        ChoiceRow {
            label: "Différer le démarrage"
            help: "Un téléchargement ajouté attend ce délai avant de démarrer — de quoi ne pas saturer la ligne au moment où vous en avez besoin ailleurs. L'attente survit à la fermeture de l'app, et « Streaming » n'en tient pas compte : demander à regarder, c'est demander tout de suite."
            choices: sections.model.delayChoices
            key: "downloadStartDelay"
        }
    }
    SettingsSection {
        visible: sections.page.shows("Filtres de résultats")
        title: "Filtres de résultats"

        SettingToggle {
            label: "Ne proposer que les versions avec piste française"
            key: "preferFrenchReleases"
        }
        ChoiceRow {
            label: "Résolution minimale"
            choices: sections.model.resolutionChoices
            key: "minimumResolution"
        }
    }
    SettingsSection {
        visible: sections.page.shows("Débit et partage")
        title: "Débit et partage"
        footnote: "Continuer à partager après la fin rend au réseau de pairs ce qu'on lui a pris. Le ratio 2 est une valeur d'usage courante."

        NumberRow {
            objectName: "downloadLimitRow"
            label: "Réception"
            unit: "Ko/s — 0 = illimité"
            placeholder: "illimité"
            number: sections.model.downloadLimit
            commit: text => sections.model.commitDownloadLimit(text)
        }
        NumberRow {
            objectName: "uploadLimitRow"
            label: "Envoi"
            help: sections.model.limitsNote
            unit: "Ko/s"
            placeholder: "illimité"
            number: sections.model.uploadLimit
            commit: text => sections.model.commitUploadLimit(text)
        }
        SettingsRow {
            label: "Arrêter le partage au ratio"
            SettingsSwitch {
                checked: sections.engine ? sections.engine.seedRatioEnabled : false
                onToggled: sections.model.setSeedRatioEnabled(checked)
            }
        }
        SettingsRow {
            visible: sections.engine ? sections.engine.seedRatioEnabled : false
            label: sections.model.ratioLabel
            SettingsSlider {
                width: 200
                from: 0.5
                to: 5.0
                stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: sections.engine ? sections.engine.seedRatioLimit : 2
                // One request when the handle is let go, not one per step of the drag; a key
                // press is a step of its own.
                onPressedChanged: if (!pressed) sections.model.commitSeedRatio(value)
                onMoved: if (!pressed) sections.model.commitSeedRatio(value)
            }
        }
    }
    SettingsSection {
        visible: sections.page.shows("Trackers publics")
        title: "Trackers publics"
        footnote: "Torrents-Api moissonne les trackers publics — 1337x, YTS, Torrent Galaxy et une douzaine d'autres — et les expose en JSON. Son intérêt : les trackers publics n'imposent aucun ratio, donc cette source reste ouverte quand un tracker privé se ferme. À héberger vous‑même (publié sur GitHub, ou son successeur Torrent-Api-py) ; laissez vide pour la désactiver."

        SettingsRow {
            label: "Adresse de l'instance"
            SettingsTextField {
                width: 220
                monospaced: true
                placeholderText: "http://127.0.0.1:8009"
                text: App.settings.publicIndexURL
                onTextEdited: App.settings.publicIndexURL = text
            }
        }
        ChoiceRow {
            label: "Site interrogé"
            enabled: App.settings.publicIndexURL.trim() !== ""
            opacity: enabled ? 1 : 0.5
            choices: sections.model.siteChoices
            key: "publicIndexSite"
        }
    }
    SettingsSection {
        visible: sections.page.shows("Accessibilité")
        title: "Accessibilité"

        NumberRow {
            label: "Port d'écoute des pairs"
            help: "C'est par ce port que les autres vous joignent pour télécharger ce que vous partagez. Il doit rester le même et être ouvert sur votre box — sans quoi votre ratio ne montera jamais, quel que soit le volume offert. Redémarrez le moteur après l'avoir changé."
            number: App.settings.peerPort
            note: sections.model.activePeerPortText
            commit: text => sections.model.commitPeerPort(text)
        }
    }
}
