pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The release picker for the navigation state's pending request: header with the refine field
// and the active filters, the releases as they arrive (or why there are none), and the footer
// that adds the best one. A new request makes a new sheet.
Rectangle {
    id: sheet

    property ReleasePicker picker: ReleasePicker {
        app: App
        onCloseRequested: App.appState.clearPendingDownload()
    }

    implicitWidth: 780
    implicitHeight: 620
    // The sheet's own background shows through (its rounded corners included).
    color: "transparent"
    Component.onCompleted: picker.appeared()

    Column {
        id: header
        width: parent.width
        padding: 18
        spacing: 12

        Row {
            spacing: 13

            RemoteImage {
                width: 54
                height: 81
                url: sheet.picker.posterURL
                maxPixel: 900
                symbol: sheet.picker.isSeries ? "tv" : "film"
            }
            Column {
                spacing: 3
                width: header.width - 36 - 54 - 13

                Text {
                    text: "Télécharger"
                    font.family: Fonts.system(11).family
                    font.pointSize: 11
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    color: Theme.tertiaryText
                }
                Text {
                    width: parent.width
                    text: sheet.picker.label
                    textFormat: Text.PlainText
                    font: Fonts.system(18, Font.DemiBold)
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: sheet.picker.destinationText
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5)
                    color: Theme.tertiaryText
                    elide: Text.ElideMiddle
                }
            }
        }
        Row {
            spacing: 8

            TextField {
                id: refine
                objectName: "refineField"
                width: header.width - 36 - searchButton.width - 8
                placeholderText: "Affiner la recherche"
                color: Theme.primaryText
                placeholderTextColor: Theme.tertiaryText
                font: Fonts.body
                background: Rectangle {
                    radius: 7
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.hairline

                    FocusRing {
                        target: refine
                        radius: 7 + outset
                    }
                }
                text: sheet.picker.manualQuery
                onTextEdited: sheet.picker.manualQuery = text
                onAccepted: sheet.picker.runManualSearch()
            }
            SecondaryButtonStyle {
                id: searchButton
                text: "Rechercher"
                enabled: sheet.picker.canSearch
                onClicked: sheet.picker.runManualSearch()
            }
        }
        Row {
            visible: sheet.picker.filterSummary !== ""
            width: header.width - 36
            spacing: 6

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "line.3.horizontal.decrease.circle"
                size: 10
                color: Theme.tertiaryText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.picker.filterSummary
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
            AccentLink {
                anchors.verticalCenter: parent.verticalCenter
                text: "Modifier"
                onClicked: SettingsOpener.openVimboSettings()
            }
        }
    }
    Rectangle {
        id: topDivider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.hairline
        opacity: 0.3
    }

    Item {
        id: content
        anchors.top: topDivider.bottom
        anchors.bottom: bottomDivider.top
        width: parent.width

        EmptyStateView {
            anchors.fill: parent
            visible: sheet.picker.contentName === "engineMissing"
            symbol: "shippingbox"
            title: "Moteur absent"
            message: "Installez le paquet transmission-daemon (sudo apt install transmission-daemon) pour pouvoir télécharger."
        }
        EmptyStateView {
            anchors.fill: parent
            visible: sheet.picker.contentName === "noSource"
            symbol: "antenna.radiowaves.left.and.right"
            title: "Aucune source active"
            message: "Vimbo est livré avec quatre sites francophones. Ils ont tous été désactivés — réactivez‑en au moins un dans Réglages › Sources."
            actionTitle: "Ouvrir les réglages"
            action: () => SettingsOpener.openVimboSettings()
        }
        Column {
            anchors.centerIn: parent
            visible: sheet.picker.contentName === "searching"
            spacing: 10
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 32
            }
            Text {
                text: sheet.picker.searchingText
                textFormat: Text.PlainText
                font: Fonts.body
                color: Theme.secondaryText
            }
        }
        EmptyStateView {
            anchors.fill: parent
            visible: sheet.picker.contentName === "nothing"
            symbol: sheet.picker.emptySymbol
            title: sheet.picker.emptyTitle
            message: sheet.picker.emptyMessage
        }
        ReleaseList {
            anchors.fill: parent
            visible: sheet.picker.contentName === "list"
            picker: sheet.picker
        }
    }

    Rectangle {
        id: bottomDivider
        anchors.bottom: footer.top
        width: parent.width
        height: 1
        color: Theme.hairline
        opacity: 0.3
    }
    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - buttons.width - 16
            spacing: 6

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.picker.errorText !== ""
                name: "exclamationmark.triangle.fill"
                size: 11
                color: Theme.gold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20
                text: sheet.picker.errorText !== "" ? sheet.picker.errorText : sheet.picker.footerCount
                textFormat: Text.PlainText
                font: Fonts.caption
                color: sheet.picker.errorText !== "" ? Theme.gold : Theme.tertiaryText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            SecondaryButtonStyle {
                text: "Fermer"
                onClicked: sheet.picker.close()
            }
            PrimaryButtonStyle {
                objectName: "downloadBest"
                visible: sheet.picker.hasBest
                enabled: !sheet.picker.isAdding
                text: "Télécharger le meilleur"
                ToolTip.visible: hovered
                ToolTip.text: sheet.picker.bestHelp
                onClicked: sheet.picker.addBest()
            }
        }
    }

    // Proposing the chosen release to a friend, over the picker.
    Popup {
        objectName: "shareSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        visible: sheet.picker.isSharing
        onClosed: sheet.picker.closeProposal()
        background: null

        contentItem: Loader {
            active: sheet.picker.isSharing
            sourceComponent: SharedDownloadSheet {
                proposal: sheet.picker.proposal
            }
        }
    }
}
