pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The downloads section: the engine's state and rates, the share-ratio banner, then either why
// nothing can be listed or the "En cours" and "En partage" lists. Opening it makes sure the engine
// runs and polls; leaving it lets polling pause once everything is complete.
Item {
    id: view

    property DownloadsScreen screen: DownloadsScreen {
        app: App
    }

    Component.onCompleted: screen.appeared()
    Component.onDestruction: screen.disappeared()

    Flickable {
        id: page
        anchors.fill: parent
        contentHeight: column.y + column.implicitHeight + 100
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: Theme.chromeInset + 18
            width: page.width
            spacing: 18

            Item {
                x: 34
                width: page.width - 68
                height: Math.max(titles.implicitHeight, rates.height)

                Column {
                    id: titles
                    spacing: 3
                    Text {
                        text: "Téléchargements"
                        font: Fonts.title
                        color: Theme.primaryText
                    }
                    Text {
                        text: view.screen.summary
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                }
                GlassPanel {
                    id: rates
                    anchors.right: parent.right
                    visible: view.screen.ratesShown
                    radius: 10
                    width: rateRow.implicitWidth + 24
                    height: rateRow.implicitHeight + 14

                    Row {
                        id: rateRow
                        anchors.centerIn: parent
                        spacing: 14
                        RateItem {
                            symbol: "arrow.down"
                            text: view.screen.downloadRateText
                            tint: Theme.accentSoft
                        }
                        RateItem {
                            visible: view.screen.showsUploadRate
                            symbol: "arrow.up"
                            text: view.screen.uploadRateText
                            tint: Theme.secondaryText
                        }
                    }
                }
            }

            RatioBanner {
                x: 34
                width: page.width - 68
                visible: view.screen.hasRatioAlert
                screen: view.screen
            }
            SharedDownloadSection {
                objectName: "sharedDownloads"
                shared: view.screen.shared
                x: 34
                width: page.width - 68
            }

            EmptyStateView {
                width: page.width
                height: 340
                visible: view.screen.blockName === "engineMissing"
                symbol: "shippingbox"
                title: "Moteur de téléchargement absent"
                message: "Le moteur de téléchargement est introuvable sur cet ordinateur. Installez le paquet Debian transmission-daemon (sudo apt install transmission-daemon), puis revenez ici."
            }
            EmptyStateView {
                width: page.width
                height: 300
                visible: view.screen.blockName === "engineStopped"
                symbol: "power"
                title: "Moteur arrêté"
                message: view.screen.stoppedMessage
                actionTitle: "Démarrer le moteur"
                action: () => view.screen.startEngine()
            }
            Column {
                width: page.width
                height: 300
                visible: view.screen.blockName === "engineBusy"
                spacing: 12
                topPadding: 80

                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Le moteur attend le disque"
                    font: Fonts.section
                    color: Theme.primaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(420, page.width - 80)
                    text: "Vos fichiers sont sur un disque externe qui se réveille. Transmission reprend la main dès qu'il répond — aucune action de votre part."
                    font: Fonts.body
                    color: Theme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }
            EmptyStateView {
                width: page.width
                height: 300
                visible: view.screen.blockName === "empty"
                symbol: view.screen.emptySymbol
                title: "Aucun téléchargement"
                message: view.screen.emptyMessage
                // Offline, there is nothing to discover.
                actionTitle: view.screen.isOffline ? "" : "Découvrir"
                action: () => view.screen.discover()
            }

            Column {
                x: 34
                width: page.width - 68
                visible: view.screen.blockName === "lists"
                spacing: 10

                GroupHeader {
                    width: parent.width
                    visible: view.screen.incoming.count > 0
                    title: "En cours"
                    count: view.screen.incoming.count
                    detail: view.screen.incomingDetail
                }
                Repeater {
                    model: view.screen.incoming
                    delegate: DownloadRow {
                        width: parent.width
                        screen: view.screen
                    }
                }
                GroupHeader {
                    width: parent.width
                    visible: view.screen.sharing.count > 0
                    topPadding: view.screen.incoming.count > 0 ? 14 : 0
                    title: "En partage"
                    count: view.screen.sharing.count
                    detail: view.screen.sharingDetail
                }
                Repeater {
                    model: view.screen.sharing
                    delegate: DownloadRow {
                        width: parent.width
                        screen: view.screen
                    }
                }
            }
        }
    }

    RemovalConfirmation {
        screen: view.screen
    }
}
