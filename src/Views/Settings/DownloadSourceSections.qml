import QtQuick
import QtQuick.Controls
import Vimbo

// "Index publics" and "Sites francophones": the sources that need no account.
Column {
    id: sections

    required property Item page
    required property DownloadSettings model

    width: parent ? parent.width : implicitWidth

    SettingsSection {
        visible: sections.page.shows("Index publics")
        title: "Index publics"
        footnote: "Ni clé, ni compte, ni service à héberger. Ces deux index sont publics et sans ratio : ils s'ajoutent aux autres sources et le classement les départage sur les mêmes critères."

        SettingsRow {
            label: "Torrents-CSV"
            help: "Un index de plusieurs millions de torrents, tenu à partir de nombreux trackers. Il apporte la profondeur : un film ancien que plus aucun site public ne présente s'y trouve encore."
            SettingsSwitch {
                checked: sections.model.torrentsCsvEnabled
                onToggled: sections.model.torrentsCsvEnabled = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Nyaa"
            help: "L'animation japonaise, que les sources généralistes couvrent mal : intégrales sous‑titrées, rééditions, choix de pistes."
            SettingsSwitch {
                checked: sections.model.nyaaEnabled
                onToggled: sections.model.nyaaEnabled = checked
            }
        }
    }
    SettingsSection {
        visible: sections.page.shows("Sites francophones")
        title: "Sites francophones"
        footnote: "Publics et sans ratio, ils portent le contenu français que les trackers anglophones n'ont pas. Vimbo lit leurs pages de résultats et sait s'adapter aux variantes de mise en page — Cpasbien, Torrent911, GkTorrent et leurs semblables fonctionnent de la même façon.\n\nCes sites changent d'adresse sans prévenir : corrigez‑la ici plutôt que d'attendre une mise à jour. Attention, l'adresse publique n'est souvent qu'une page qui en encadre une autre — indiquez le site encadré."

        Repeater {
            model: sections.model.sites
            delegate: TrackerSiteRow {
                width: sections.width
                downloads: sections.model
            }
        }
        Item {
            width: sections.width
            height: 40
            SettingsButton {
                objectName: "probeAll"
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                text: "Tout tester"
                enabled: sections.model.canProbeAll
                onClicked: sections.model.probeAll()
            }
        }
        Text {
            x: 18
            width: sections.width - 36
            text: "Ces sites changent souvent d'adresse. « Tester » lance une vraie recherche : un site qui répond sans comprendre la question — il arrive qu'il renvoie sa page d'accueil — est signalé, et non compté comme en état de marche."
            font: Fonts.system(11)
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.25) + 1.5
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
        Item {
            width: sections.width
            height: 44
            SettingsButton {
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                text: "+ Ajouter un site"
                onClicked: sections.model.addSite()
            }
            SettingsButton {
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                text: "Sites connus"
                onClicked: sections.model.addKnownSites()
                ToolTip.visible: hovered
                ToolTip.text: "Ajoute Torrent9 et OxTorrent s'ils manquent"
            }
        }
    }
}
