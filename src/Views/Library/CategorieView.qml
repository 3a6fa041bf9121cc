import QtQuick
import Vimbo

// TMDB's catalogue of one genre, films or series, in the chosen order: tiles load in batches as
// the user scrolls, owned titles are marked. Every visit starts again from the first page.
Item {
    id: screen

    property int genreID
    property string genreName

    GenreCatalogueModel {
        id: catalogue
        store: LibraryActions.store
        appState: LibraryActions.appState
        genreID: screen.genreID
    }

    onVisibleChanged: if (visible) catalogue.recommencer()
    Component.onCompleted: catalogue.recommencer()

    GridView {
        id: grid
        objectName: "grid"

        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property int columns: PosterLayout.adaptiveCount(available, 150, 18)
        readonly property real columnWidth: PosterLayout.adaptiveWidth(available, 150, 200, 18)
        readonly property real inset: Theme.sectionPadding
                                      + Math.max(0, (available - columns * columnWidth - (columns - 1) * 18) / 2)

        anchors.fill: parent
        topMargin: Theme.chromeInset + 18
        leftMargin: inset
        rightMargin: inset - 18
        cellWidth: columnWidth + 18
        cellHeight: columnWidth * 1.5 + 7 + 36 + 7 + 16 + 20
        boundsBehavior: Flickable.StopAtBounds
        model: catalogue

        header: Column {
            x: Theme.sectionPadding - grid.inset
            width: grid.width - 2 * Theme.sectionPadding
            spacing: 18
            bottomPadding: 18

            Column {
                spacing: 3
                Text {
                    text: screen.genreName
                    textFormat: Text.PlainText
                    font: Fonts.title
                    color: Theme.primaryText
                }
                Text {
                    text: "Le catalogue de ce genre, notes IMDb à l'appui — indépendamment de ce qui se télécharge."
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            Item {
                width: parent.width
                height: controls.implicitHeight

                Row {
                    id: controls
                    spacing: 14

                    SegmentedControl {
                        objectName: "kindSegments"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 180
                        names: catalogue.kindNames
                        currentIndex: catalogue.kindIndex
                        onActivated: index => catalogue.kindIndex = index
                    }
                    SettingsPicker {
                        objectName: "triPicker"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 190
                        model: catalogue.triNames
                        currentIndex: catalogue.triIndex
                        onActivated: index => catalogue.triIndex = index
                    }
                }
                Text {
                    objectName: "count"
                    anchors.right: parent.right
                    anchors.verticalCenter: controls.verticalCenter
                    text: catalogue.countText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
        }

        footer: Item {
            x: Theme.sectionPadding - grid.inset
            width: grid.width - 2 * Theme.sectionPadding
            height: (catalogue.showsEmptyState ? empty.height
                     : catalogue.showsFailure ? (catalogue.count === 0 ? unanswered.height : failed.implicitHeight + 48)
                     : catalogue.charge ? 56 : catalogue.showsEnd ? end.implicitHeight + 48 : 0) + 80

            EmptyStateView {
                id: empty
                objectName: "emptyState"
                visible: catalogue.showsEmptyState
                width: parent.width
                height: 300
                symbol: "square.grid.2x2"
                title: "Rien dans ce genre"
                message: "TMDB ne rend aucun titre pour cette catégorie."
            }
            // A page TMDB did not answer: nothing is said about the genre, the user may ask again.
            EmptyStateView {
                id: unanswered
                objectName: "failureState"
                visible: catalogue.showsFailure && catalogue.count === 0
                width: parent.width
                height: 300
                symbol: "wifi.exclamationmark"
                title: "TMDB ne répond pas"
                message: catalogue.failureText
                actionTitle: "Réessayer"
                action: () => catalogue.reessayer()
            }
            Column {
                id: failed
                objectName: "failureLine"
                visible: catalogue.showsFailure && catalogue.count > 0
                y: 24
                width: parent.width
                spacing: 10
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "TMDB ne répond pas : la suite du catalogue n'a pas pu être chargée. " + catalogue.failureText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                SecondaryButtonStyle {
                    objectName: "retryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Réessayer"
                    onClicked: catalogue.reessayer()
                }
            }
            Spinner {
                objectName: "loading"
                visible: catalogue.charge
                anchors.horizontalCenter: parent.horizontalCenter
                y: 18
                width: 24
                height: 24
            }
            Text {
                id: end
                objectName: "endText"
                visible: catalogue.showsEnd
                y: 24
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Vous avez parcouru tout ce que TMDB propose dans ce genre."
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }

        delegate: TuileCatalogue {
            required property int index
            width: grid.columnWidth
            onClicked: catalogue.open(index)
            Component.onCompleted: catalogue.tileShown(index)
        }
    }
}
