pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Corriger l'identification": a TMDB search of the title's kind, its candidates one row each, and
// "Choisir" to re-identify the title with one. Closing drops any answer still to come.
Popup {
    id: sheet

    required property RematchSearch search

    signal dismissed

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 620
    height: 560
    modal: true
    // The keyboard goes in with it: Escape closes it, not what lies behind.
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: dismissed()
    onOpened: FirstField.focus(contentItem)

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    contentItem: Column {
        Column {
            id: header
            width: sheet.width
            padding: 20
            spacing: 10

            Text {
                text: "Corriger l'identification"
                font: Fonts.system(17, Font.DemiBold)
                color: Theme.primaryText
            }
            Text {
                width: header.width - 40
                text: "Vimbo cherche sur TMDB. Choisissez la bonne fiche : les métadonnées, les épisodes et les jaquettes seront réimportés."
                font: Fonts.caption
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
            Row {
                spacing: 8

                TextField {
                    id: field
                    objectName: "rematchQuery"
                    width: header.width - 40 - 8 - searchButton.width
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Titre à rechercher"
                    text: sheet.search.query
                    color: Theme.primaryText
                    placeholderTextColor: Theme.tertiaryText
                    font: Fonts.body
                    background: Rectangle {
                        radius: 6
                        color: Theme.surface
                        border.color: field.activeFocus ? Theme.accent : Theme.hairline
                    }
                    onTextEdited: sheet.search.query = text
                    onAccepted: sheet.search.search()
                }
                PrimaryButtonStyle {
                    id: searchButton
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Rechercher"
                    tint: "white"
                    foreground: "black"
                    enabled: sheet.search.canSearch
                    opacity: enabled ? 1 : 0.45
                    onClicked: sheet.search.search()
                }
            }
        }
        Rectangle {
            width: sheet.width
            height: 1
            color: Theme.withOpacity(Theme.hairline, 0.3)
        }
        Item {
            id: content
            width: sheet.width
            height: sheet.height - header.height - footer.height - 2

            Column {
                anchors.centerIn: parent
                visible: sheet.search.isSearching
                spacing: 10

                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                }
                Text {
                    text: "Recherche en cours…"
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            EmptyStateView {
                objectName: "rematchFailure"
                anchors.fill: parent
                visible: !sheet.search.isSearching && sheet.search.errorText !== ""
                symbol: "wifi.exclamationmark"
                title: "Recherche impossible"
                message: sheet.search.errorText
            }
            EmptyStateView {
                objectName: "rematchNothing"
                anchors.fill: parent
                visible: !sheet.search.isSearching && sheet.search.errorText === ""
                         && sheet.search.hasSearched && sheet.search.results.length === 0
                symbol: "magnifyingglass"
                title: "Aucun résultat"
                message: "Essayez le titre original, ou ajoutez l'année."
            }
            ListView {
                objectName: "rematchResults"
                anchors.fill: parent
                visible: !sheet.search.isSearching && sheet.search.errorText === ""
                clip: true
                spacing: 8
                topMargin: 16
                bottomMargin: 16
                model: sheet.search.results
                ScrollBar.vertical: ScrollBar {}

                delegate: CandidateRow {
                    required property var modelData
                    required property int index

                    x: 16
                    width: content.width - 32
                    candidate: modelData
                    onChosen: sheet.search.choose(index)
                }
            }
        }
        Rectangle {
            width: sheet.width
            height: 1
            color: Theme.withOpacity(Theme.hairline, 0.3)
        }
        Item {
            id: footer
            width: sheet.width
            height: close.height + 32

            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.search.linkText
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.tertiaryText
            }
            SecondaryButtonStyle {
                id: close
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Fermer"
                onClicked: sheet.close()
            }
        }
    }
}
