import QtQuick
import Vimbo

// "Compte" and "Synchronisation": the sign-in form or the signed-in account with its sync, then
// what is synchronised, the activity switch, the server, crash reports, and the library shared with
// the phone. Texts from outside (the backend's
// refusals, a link's error) are shown as plain text, never as markup.
SettingsCard {
    id: page

    property string only

    AccountSettings {
        id: model
        objectName: "accountSettings"
        container: App
        only: page.only
    }

    component Caption: Text {
        x: 18
        width: parent ? parent.width - 36 : 0
        topPadding: 2
        bottomPadding: 6
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.system(11.5, Font.Medium)
        color: Theme.secondaryText
    }

    SettingsSection {
        objectName: "signInSection"
        visible: model.showsSignIn
        title: model.signInTitle

        SettingsRow {
            label: "Adresse électronique"
            symbol: "envelope"
            SettingsTextField {
                objectName: "emailField"
                width: 260
                text: model.email
                placeholderText: "vous@exemple.fr"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onTextEdited: model.email = text
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Mot de passe"
            symbol: "shield"
            SettingsTextField {
                objectName: "passwordField"
                width: 260
                text: model.password
                echoMode: TextInput.Password
                onTextEdited: model.password = text
                onAccepted: model.submit()
            }
        }
        SettingsDivider {}
        Row {
            x: 18
            height: 48
            spacing: 10

            SettingsButton {
                objectName: "primaryButton"
                anchors.verticalCenter: parent.verticalCenter
                text: model.primaryTitle
                enabled: model.canSubmit
                onClicked: model.submit()
            }
            SettingsButton {
                objectName: "switchButton"
                anchors.verticalCenter: parent.verticalCenter
                text: model.switchTitle
                onClicked: model.switchMode()
            }
            Spinner {
                visible: model.isWorking
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Caption {
            objectName: "accountError"
            visible: text !== ""
            text: model.lastError
            color: Theme.warning
        }
        Caption {
            objectName: "accountNotice"
            visible: text !== ""
            text: model.notice
        }
        Caption {
            text: "Six caractères minimum. Le compte sert uniquement à retrouver votre progression sur un autre ordinateur."
            font: Fonts.system(10.5)
            color: Theme.tertiaryText
            bottomPadding: 12
        }
    }

    SettingsSection {
        objectName: "accountSection"
        visible: model.showsAccount
        title: "Compte"

        SettingsRow {
            label: model.accountName
            help: model.syncLabel
            symbol: "person.crop.circle.fill.badge.checkmark"
            symbolColor: Theme.fresh
            Row {
                spacing: 10
                Spinner {
                    visible: model.isSyncing
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                SettingsButton {
                    objectName: "syncButton"
                    text: "Synchroniser"
                    enabled: !model.isSyncing
                    onClicked: model.synchronize()
                }
            }
        }
        Caption {
            objectName: "syncFailure"
            visible: text !== ""
            text: model.syncFailure
            color: Theme.warning
        }
        SettingsDivider {}
        SettingsRow {
            label: "Se déconnecter"
            help: "La déconnexion n'efface rien sur cet ordinateur : vos données locales restent intactes."
            symbol: "person.crop.circle"
            SettingsButton {
                objectName: "signOutButton"
                text: "Se déconnecter"
                onClicked: model.signOut()
            }
        }
    }

    SettingsSection {
        visible: model.showsSyncSections
        title: "Ce qui est synchronisé"

        SettingsRow {
            label: "Progression de lecture"
            help: "Position, durée, vu/non vu, nombre de lectures"
            symbol: "play.circle"
        }
        SettingsRow {
            label: "Notes et commentaires"
            help: "Vos étoiles et vos textes"
            symbol: "star"
        }
        SettingsRow {
            label: "Mes favoris"
            help: "Les titres mis de côté"
            symbol: "heart"
        }
        SettingsRow {
            label: "Collections"
            help: "Leur nom et leur contenu"
            symbol: "rectangle.stack"
        }
        SettingsRow {
            label: "Historique"
            help: "Ce que vous avez lancé, et quand"
            symbol: "clock.arrow.circlepath"
        }
        SettingsDivider {}
        SettingsRow {
            label: "Jamais envoyé"
            help: "Vos fichiers vidéo, leurs chemins, vos clés d'indexeurs et vos téléchargements"
            symbol: "shield"
        }
    }

    SettingsSection {
        objectName: "activitySection"
        visible: model.showsSyncSections
        title: "Activité"
        footnote: "Seuls vos amis — ceux que vous avez ajoutés et qui vous ont ajouté en retour — voient le titre en cours de lecture, son affiche et votre nom d'utilisateur : rien d'autre, et aucun historique n'est conservé sur le serveur. En décochant, la ligne distante est effacée, pas seulement masquée."

        SettingsRow {
            label: "Partager ce que je regarde"
            symbol: "person.2.wave.2"
            SettingsSwitch {
                objectName: "shareSwitch"
                enabled: model.isSignedIn
                checked: App.settings.shareActivity
                onToggled: App.settings.shareActivity = checked
            }
        }
    }

    SettingsSection {
        visible: model.showsSyncSections
        title: "Confidentialité"
        footnote: "Une œuvre est désignée par son identifiant TMDB, pas par son emplacement sur le disque : rien de votre arborescence ne part sur le serveur. Chaque ligne est verrouillée à votre compte par une règle de sécurité au niveau de la base — un autre utilisateur ne peut ni la lire ni la modifier."

        SettingsRow {
            label: "Serveur"
            symbol: "globe"
            SettingsTextField {
                objectName: "serverField"
                width: 300
                monospaced: true
                placeholderText: "https://…"
                text: model.hasServer ? model.server : ""
                onAccepted: model.chooseServer(text)
            }
        }
        // The field shows the address; without one, this says so.
        Caption {
            objectName: "serverValue"
            visible: !model.hasServer
            text: model.server
            font: Fonts.monospaced(10.5)
            elide: Text.ElideMiddle
            wrapMode: Text.NoWrap
        }
        Caption {
            objectName: "serverStatus"
            visible: text !== ""
            text: model.serverStatus
            color: model.serverRefused ? Theme.warning : Theme.secondaryText
        }
    }

    SettingsSection {
        objectName: "crashSection"
        visible: model.showsDeviceSections
        title: "Plantages"

        SettingToggle {
            objectName: "crashSwitch"
            label: "Signaler les plantages"
            help: "Envoie au développeur de Vimbo la version, le système de votre ordinateur, le type d'arrêt et les dernières lignes de code exécutées. Jamais un chemin de fichier, jamais un nom de film. C'est ce qui permet de corriger un plantage que vous n'auriez pas su décrire. Sans compte connecté, les rapports attendent sur cet ordinateur, quatorze jours au plus."
            key: "reportCrashes"
        }
    }

    SettingsSection {
        objectName: "phoneSection"
        visible: model.showsDeviceSections
        title: "Téléphone"
        footnote: "Seule l'application du téléphone connectée au même compte ouvre la médiathèque, et seulement depuis le réseau local."

        SettingsRow {
            label: "Partager la médiathèque avec le téléphone"
            symbol: "iphone"
            SettingsSwitch {
                objectName: "phoneSharingSwitch"
                checked: App.settings.shareOnLocalNetwork
                onToggled: App.settings.shareOnLocalNetwork = checked
            }
        }
        Caption {
            objectName: "phoneSharingStatus"
            visible: text !== ""
            text: model.sharingStatus
            color: model.sharingFailed ? Theme.warning : Theme.secondaryText
        }
    }
}
