pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The global search: the header, the recent searches, the people found at TMDB, the library's
// matching films and series (or the empty state when nothing is found anywhere), then TMDB's films
// and series that the library lacks. Made when a search is typed; rises into place as it appears.
Item {
    id: screen

    readonly property alias search: searchModel

    SearchResultsModel {
        id: searchModel
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    Component.onCompleted: {
        searchModel.appear();
        entrance.start();
    }
    Component.onDestruction: searchModel.disappear()

    opacity: 0
    transform: Translate {
        id: rise
        y: 12
    }
    ParallelAnimation {
        id: entrance
        MotionAnimation { target: screen; property: "opacity"; to: 1; motion: Motion.appear }
        MotionAnimation { target: rise; property: "y"; to: 0; motion: Motion.appear }
    }

    Flickable {
        id: page
        objectName: "page"
        anchors.fill: parent
        contentWidth: width
        contentHeight: blocks.y + blocks.implicitHeight + 90
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        Column {
            id: blocks
            y: Theme.chromeInset + 18
            width: page.width
            spacing: 26

            Column {
                objectName: "header"
                x: Theme.sectionPadding
                width: parent.width - 2 * Theme.sectionPadding
                spacing: 4

                Text {
                    objectName: "title"
                    width: parent.width
                    text: searchModel.title
                    textFormat: Text.PlainText
                    font: Fonts.title
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "summary"
                    width: parent.width
                    text: searchModel.summary
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                    elide: Text.ElideRight
                }
            }

            RecentSearches {
                width: parent.width
                search: searchModel
            }

            PeopleRow {
                width: parent.width
                search: searchModel
            }

            EmptyStateView {
                objectName: "emptyState"
                visible: searchModel.showsEmptyState
                width: parent.width
                height: searchModel.showsEmptyState ? 320 : 0
                symbol: "magnifyingglass"
                title: "Aucun résultat"
                message: "Ni dans votre médiathèque, ni sur TMDB. Essayez une autre orthographe ou le titre original."
            }

            PosterSection {
                objectName: "libraryMovies"
                width: parent.width
                flickable: page
                title: "Films"
                subtitle: searchModel.moviesSubtitle
                posters: searchModel.movies
                posterWidth: searchModel.posterWidth
            }
            PosterSection {
                objectName: "librarySeries"
                width: parent.width
                flickable: page
                title: "Séries"
                subtitle: searchModel.seriesSubtitle
                posters: searchModel.series
                posterWidth: searchModel.posterWidth
            }

            Row {
                objectName: "progressLine"
                visible: searchModel.showsProgress
                x: Theme.sectionPadding
                topPadding: 6
                spacing: 9

                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    color: Theme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Recherche sur TMDB…"
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }

            CatalogueResults {
                objectName: "remoteMovies"
                width: parent.width
                flickable: page
                title: "Films sur TMDB"
                cards: searchModel.remoteMovies
            }
            CatalogueResults {
                objectName: "remoteSeries"
                width: parent.width
                flickable: page
                title: "Séries sur TMDB"
                cards: searchModel.remoteSeries
            }
        }
    }
}
