import QtQuick
import QtQuick.Controls
import Vimbo

// "Lecteur": languages, automatic subtitles, the external screen and the resume rules.
SettingsCard {
    id: page

    PlaybackSettings {
        id: model
        settings: App.settings
        subtitles: App.subtitles
        store: App.store
    }

    SettingsSection {
        title: "Les langues"
        footnote: "Appliquées quand le film propose la langue. Sinon Vimbo garde celle du fichier — un film qui n'existe qu'en anglais se lance en anglais, et vous pouvez changer à tout moment pendant la lecture."

        SettingsRow {
            label: "Bande son"
            symbol: "speaker.wave.2"
            SettingsPicker {
                width: 180
                model: model.languages
                textRole: "name"
                currentIndex: model.audioIndex
                displayText: currentIndex < 0 ? "" : currentText
                onActivated: index => model.audioIndex = index
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Sous-titres"
            symbol: "captions.bubble"
            SettingsPicker {
                width: 180
                model: [{ name: "Aucun" }].concat(model.languages)
                textRole: "name"
                currentIndex: model.subtitleIndex
                displayText: currentIndex < 0 ? "" : currentText
                onActivated: index => model.subtitleIndex = index
            }
        }
    }
    SettingsSection {
        title: "Les sous‑titres automatiques"
        footnote: "Les fichiers trouvés sont rangés dans le dossier de Vimbo, jamais à côté de vos films : votre médiathèque reste exactement comme vous l'avez rangée."

        SettingsRow {
            label: "Comprendre les versions originales"
            help: model.autoSubtitlesHelp
            symbol: "captions.bubble.fill"
            SettingsSwitch {
                checked: App.settings.autoSubtitles
                onToggled: App.settings.autoSubtitles = checked
            }
        }
        SettingsDivider {
            visible: App.settings.autoSubtitles
        }
        SettingsRow {
            objectName: "sweepRow"
            visible: App.settings.autoSubtitles
            label: "Préparer la médiathèque à l'avance"
            help: model.status
            symbol: "arrow.down.circle"
            SettingsButton {
                text: model.isSweeping ? "Arrêter" : "Chercher maintenant"
                onClicked: model.toggleSweep()
            }
        }
        SettingsDivider {
            visible: App.settings.autoSubtitles && model.hasStoredSubtitles
        }
        SettingsRow {
            visible: App.settings.autoSubtitles && model.hasStoredSubtitles
            label: "Sous‑titres conservés"
            help: "Ils tiennent en quelques dizaines de kilo‑octets et évitent de refaire la recherche à chaque lecture."
            symbol: "tray.full"
            SettingsButton {
                text: "Tout effacer"
                onClicked: model.forgetAll()
            }
        }
    }
    SettingsSection {
        title: "L'écran"

        SettingsRow {
            label: "Plein écran sur le moniteur externe"
            help: "Quand un second écran est branché, le film s'y ouvre directement, sans emmener la médiathèque avec lui."
            symbol: "tv"
            SettingsSwitch {
                checked: App.settings.playOnExternalDisplay
                onToggled: App.settings.playOnExternalDisplay = checked
            }
        }
    }
    SettingsSection {
        title: "La reprise"

        SettingsRow {
            label: model.thresholdLabel
            help: "Au‑delà de cette part du film, Vimbo le considère terminé et cesse de proposer « Reprendre »."
            symbol: "checkmark.circle"
            SettingsSlider {
                width: 190
                from: 0.75
                to: 0.99
                stepSize: 0.01
                snapMode: Slider.SnapAlways
                value: App.settings.watchedThreshold
                onMoved: App.settings.watchedThreshold = value
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: model.rewindLabel
            help: "Reprendre exactement où l'on s'est arrêté tombe au milieu d'une phrase. Quelques secondes avant, on retrouve le fil."
            symbol: "gobackward"
            SettingsSlider {
                width: 190
                from: 0
                to: 30
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: App.settings.resumeRewind
                onMoved: App.settings.resumeRewind = value
            }
        }
    }
}
