import QtQuick
import Vimbo

// The page of one user collection: its name, how many titles and since when, then its titles in
// the order they were added, or "Collection vide".
Item {
    id: screen

    property string collectionID
    readonly property CollectionDetailModel model: section

    CollectionDetailModel {
        id: section
        collectionID: screen.collectionID
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    PosterGrid {
        id: grid
        objectName: "grid"
        anchors.fill: parent
        visible: !section.isLoadingLibrary
        topMargin: Theme.chromeInset + 18
        posterWidth: section.tileWidth
        bottomPadding: 90
        model: section.titles

        header: Column {
            width: grid.width - 2 * Theme.sectionPadding
            spacing: 20
            bottomPadding: 20

            PageHeader {
                objectName: "header"
                title: section.name
                subtitle: section.subtitle
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 340
                visible: section.isEmpty
                symbol: "rectangle.stack"
                title: "Collection vide"
                message: "Faites un clic droit sur une jaquette puis « Ajouter à une collection »."
            }
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
