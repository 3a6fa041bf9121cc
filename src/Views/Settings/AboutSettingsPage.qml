pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "À propos": the version, the author with the problem report, and the credits.
SettingsCard {
    id: page

    AboutSettings {
        id: model
        updates: App.updates
    }

    SettingsSection {
        Row {
            topPadding: 4
            bottomPadding: 4
            spacing: 14

            AppIconView {
                width: 56
                height: 56
                anchors.verticalCenter: parent.verticalCenter
                theme: Theme.current
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Text {
                    text: "Vimbo"
                    font: Fonts.system(17, Font.DemiBold)
                    color: Theme.primaryText
                }
                Text {
                    text: model.versionLine
                    textFormat: Text.PlainText
                    font: Fonts.system(12)
                    color: Theme.secondaryText
                }
                Text {
                    text: model.buildLine
                    textFormat: Text.PlainText
                    font: Fonts.system(11)
                    color: Theme.secondaryText
                }
            }
        }
    }
    SettingsSection {
        title: "Mises à jour"
        footnote: "Vimbo vérifie au lancement s'il existe une version plus récente et l'installe seule — jamais pendant qu'un film est en cours."

        SettingsValue {
            label: "Version installée"
            value: model.version
        }
        SettingsDivider {}
        SettingsValue {
            label: "Canal"
            value: model.channel
        }
        SettingsDivider {}
        SettingsRow {
            label: "Rechercher une mise à jour"
            help: model.updateHelp
            symbol: "arrow.down.circle"
            SettingsButton {
                objectName: "checkUpdatesButton"
                text: "Vérifier"
                onClicked: model.checkForUpdates()
            }
        }
    }
    SettingsSection {
        title: "Conçu et développé par"

        SettingsValue {
            label: "Auteur"
            value: model.author
        }
        SettingsDivider {}
        SettingsRow {
            label: "Signaler un problème"
            help: "Ouvre un courriel avec la version et votre système déjà renseignés."
            symbol: "envelope"
            SettingsButton {
                text: "Écrire"
                onClicked: model.reportProblem()
            }
        }
    }
    SettingsSection {
        title: "Vimbo s'appuie sur"
        footnote: "Vimbo n'est affilié à aucun de ces services et n'héberge aucun contenu : il n'organise que les fichiers déjà présents sur votre disque."

        Repeater {
            model: model.credits
            delegate: SettingsRow {
                id: credit
                required property var modelData
                label: modelData.name
                help: modelData.detail
                symbol: "shippingbox"
                Text {
                    visible: credit.modelData.address !== ""
                    text: "Site"
                    font: Fonts.system(11.5)
                    color: Theme.accentSoft
                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: Qt.openUrlExternally(credit.modelData.address)
                        }
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }
        }
    }
}
