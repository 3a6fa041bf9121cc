import QtQuick
import Vimbo

// The films or the series: a header with the kind's name and its summary, the filter bar, then
// the poster grid of the titles that pass the search, filters and order, or an empty state. The
// grid scrolls the whole screen and comes back where the user left it.
Item {
    id: screen

    property string kind: "movie"

    LibraryBrowserModel {
        id: browser
        kind: screen.kind
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    // Shown again (the sections stay alive while hidden): an order left at A to Z gives way to
    // the default one.
    onVisibleChanged: if (visible) browser.shown()
    Component.onCompleted: browser.shown()

    PosterGrid {
        id: grid
        objectName: "grid"
        anchors.fill: parent
        visible: !browser.isLoadingLibrary
        topMargin: Theme.chromeInset + 18
        posterWidth: browser.tileWidth
        bottomPadding: 90
        model: browser.titles

        RememberedScroll {
            view: grid
            key: browser.scrollKey
        }

        header: Column {
            width: grid.width - 2 * Theme.sectionPadding
            spacing: 18
            bottomPadding: 18

            Column {
                spacing: 3
                Text {
                    text: browser.heading
                    textFormat: Text.PlainText
                    font: Fonts.title
                    color: Theme.primaryText
                }
                Text {
                    objectName: "summary"
                    text: browser.summary
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            FilterBar {
                width: parent.width
                availableGenres: browser.genres
                availableDecades: browser.decades
            }
        }

        footer: EmptyStateView {
            objectName: "emptyState"
            width: grid.width - 2 * Theme.sectionPadding
            height: browser.showsEmptyState ? Math.max(320, grid.height - 200) : 0
            visible: browser.showsEmptyState
            symbol: browser.emptySymbol
            title: browser.emptyTitle
            message: browser.emptyMessage
            actionTitle: browser.emptyActionTitle
            action: browser.emptyActionTitle === "" ? null
                  : browser.folderToChoose !== "" ? function () { folderDialogs.ask(browser.folderToChoose) }
                  : function () { browser.resetFilters() }
        }
    }

    // A missing folder is chosen here, by the rules of the welcome sheet and the menus.
    FolderPicker {
        id: folders
        settings: LibraryActions.settings
        store: LibraryActions.store
    }
    FolderDialogs {
        id: folderDialogs
        picker: folders
    }
    FolderRefusalAlert {
        picker: folders
        onAnotherFolder: folderDialogs.ask(browser.folderToChoose)
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: browser.isLoadingLibrary
    }
}
