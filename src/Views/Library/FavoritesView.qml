import QtQuick
import Vimbo

// "Mes favoris": the wished titles not yet in the library as a row of catalogue cards, then the
// favourite titles through the library's search, filters and order, or "Votre liste est vide"
// when there is neither.
Item {
    id: screen

    readonly property FavoritesModel model: section

    FavoritesModel {
        id: section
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
                title: "Mes favoris"
                subtitle: section.subtitle
            }
            // The row spans the page: its cards scroll under the margins.
            SuggestionRow {
                objectName: "wishlist"
                x: -Theme.sectionPadding
                width: grid.width
                title: "Pas encore dans la médiathèque"
                subtitle: section.wishlistSubtitle
                model: section.wishlist
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 340
                visible: section.showsEmptyState
                symbol: "heart"
                title: "Votre liste est vide"
                message: "Survolez une jaquette et touchez le cœur pour y ajouter un titre."
            }
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
