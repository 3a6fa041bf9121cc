pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// The end of "Téléchargements simultanés": the friends whose proposals are accepted without
// asking, then the usual networks, on which alone that happens.
Column {
    id: rows

    required property SharedTrustSettings model

    width: parent ? parent.width : implicitWidth
    topPadding: 4
    bottomPadding: 12
    spacing: 16

    Component.onCompleted: rows.model.refreshNetwork()

    Column {
        x: 18
        width: rows.width - 36
        spacing: 8

        Text {
            text: "Accepter sans demander, de la part de"
            font: Fonts.system(12, Font.Medium)
            color: Theme.primaryText
        }
        Repeater {
            model: rows.model.friends

            Row {
                id: friendRow

                required property var modelData

                objectName: "trustedFriend"
                spacing: 8

                SheetCheckBox {
                    anchors.verticalCenter: parent.verticalCenter
                    checked: friendRow.modelData.trusted
                    onToggled: checked => rows.model.setTrusted(friendRow.modelData.userID, checked)
                    Accessible.name: friendRow.modelData.label
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: friendRow.modelData.label
                    textFormat: Text.PlainText
                    font: Fonts.system(12)
                    color: Theme.primaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: friendRow.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, 260)
                    font: Fonts.system(11.5)
                    color: Theme.tertiaryText
                }
            }
        }
        Text {
            visible: rows.model.friends.length === 0
            text: "Ajoutez d'abord quelqu'un dans « Amis »."
            font: Fonts.system(10.5)
            color: Theme.secondaryText
        }
    }
    Column {
        x: 18
        width: rows.width - 36
        spacing: 8

        Text {
            text: "Réseaux habituels"
            font: Fonts.system(12, Font.Medium)
            color: Theme.primaryText
        }
        Repeater {
            model: rows.model.networks

            Item {
                id: networkRow

                required property var modelData

                objectName: "usualNetwork"
                width: parent.width
                height: Math.max(networkName.implicitHeight, remove.implicitHeight)

                SymbolIcon {
                    id: symbol
                    anchors.verticalCenter: parent.verticalCenter
                    name: networkRow.modelData.current ? "wifi.circle.fill" : "wifi"
                    size: 12
                    color: networkRow.modelData.current ? Theme.accentSoft : Theme.secondaryText
                }
                Text {
                    id: networkName
                    x: symbol.width + 8
                    width: remove.x - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: networkRow.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.system(11.5)
                    color: Theme.primaryText
                }
                AccentLink {
                    id: remove
                    x: parent.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Retirer"
                    onClicked: rows.model.removeNetwork(networkRow.modelData.gateway)
                }
            }
        }
        Row {
            visible: rows.model.placeState === "partage"
            spacing: 6

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "personalhotspot"
                size: 11
                color: Theme.gold
            }
            Text {
                text: "Vous êtes en partage de connexion : Vimbo n'enregistre pas ce réseau."
                font: Fonts.system(10.5)
                color: Theme.gold
            }
        }
        Text {
            visible: rows.model.placeState === "aucun"
            text: "Aucun réseau détecté."
            font: Fonts.system(10.5)
            color: Theme.secondaryText
        }
        Row {
            visible: rows.model.placeState === "nouveau"
            spacing: 8

            SettingsTextField {
                id: networkField
                objectName: "networkName"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                placeholderText: "Maison, bureau…"
            }
            SettingsButton {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ajouter ce réseau"
                onClicked: {
                    if (rows.model.addCurrentNetwork(networkField.text))
                        networkField.clear()
                }
            }
        }
        Text {
            width: parent.width
            text: "Hors de ces réseaux — chez quelqu'un, à l'hôtel, en partage de connexion — Vimbo vous redemande toujours."
            font: Fonts.system(10.5)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
}
