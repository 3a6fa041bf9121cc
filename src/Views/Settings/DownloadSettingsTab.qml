import QtQuick
import QtQuick.Controls
import Vimbo

// The download pages ("Destination", "Sources", "Moteur", "Simultané"): each shows its own
// sections, then the advanced-options switch, which reveals the rest below itself.
SettingsCard {
    id: page

    property string only

    function shows(header) {
        return downloads.sections.indexOf(header) >= 0
    }

    DownloadSettings {
        id: downloads
        objectName: "downloadSettings"
        settings: App.settings
        prober: App.releaseSources
        rubrique: page.only
    }
    IndexerSettings {
        id: indexers
        search: App.releaseSearch
    }
    EngineSettings {
        id: engineRows
        settings: App.settings
        engine: App.downloads
        Component.onCompleted: refresh()
    }

    SettingsSection {
        visible: page.shows("Destination")
        title: "Destination"
        footnote: "Les téléchargements atterrissent directement dans vos dossiers : le fichier apparaît dans Vimbo dès qu'il est complet, sans rien déplacer à la main. Les épisodes d'une série déjà présente vont dans son dossier."

        SettingsValue {
            label: "Films"
            symbol: "film"
            value: downloads.moviesFolder
            monospaced: true
        }
        SettingsDivider {}
        SettingsValue {
            label: "Séries"
            symbol: "tv"
            value: downloads.seriesFolder
            monospaced: true
        }
    }
    DownloadSourceSections {
        page: page
        model: downloads
    }
    SettingsSection {
        footnote: downloads.advancedNote

        SettingsRow {
            label: "Afficher les options avancées"
            SettingsSwitch {
                objectName: "advancedSwitch"
                checked: downloads.showAdvanced
                onToggled: downloads.showAdvanced = checked
            }
        }
    }
    IndexerSections {
        page: page
        model: indexers
    }
    EngineSection {
        page: page
        model: engineRows
    }
    DownloadOptionSections {
        page: page
        model: engineRows
    }
}
