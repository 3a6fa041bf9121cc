import QtQuick
import QtQuick.Controls
import Vimbo

// The page of one library title over its ambient backdrop: hero, identification banner, synopsis,
// the series blocks, cast, similar titles, audience reviews, the user's review, the information
// grid and the film's files, each under its own condition, 30 points apart. It always shows the
// store's latest version of the title.
Item {
    id: root

    property string mediaID

    TitlePage {
        id: page
        mediaID: root.mediaID
    }

    onVisibleChanged: visible ? page.appeared() : page.disappeared()
    Component.onCompleted: page.appeared()
    Component.onDestruction: page.disappeared()

    AmbientBackdrop {
        anchors.fill: parent
        url: page.hero.backdropURL
        intensity: 1
    }

    Flickable {
        id: scroll
        objectName: "titleScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        Column {
            id: column
            width: scroll.width
            spacing: 30
            bottomPadding: 20

            readonly property real padded: width - 2 * Theme.sectionPadding

            TitleHero {
                width: column.width
                page: page
                onTrailerRequested: trailer.play(page.hero.title, page.actions.trailerURL)
                onWatchTogetherRequested: watchTogether.open()
            }
            MetadataProblemBanner {
                objectName: "identificationBanner"
                x: Theme.sectionPadding
                width: column.padded
                visible: page.showsBanner
                headline: page.bannerHeadline
                message: page.bannerMessage
                onRetryRequested: page.retryIdentification()
                onFixRequested: page.openRematch()
            }
            SynopsisSection {
                x: Theme.sectionPadding
                width: column.padded
                text: page.overview
            }
            Loader {
                objectName: "missingEpisodes"
                x: Theme.sectionPadding
                width: column.padded
                // Its state lives with the page: reopening the page starts it again.
                active: page.isSeries
                visible: active
                sourceComponent: MissingEpisodesView {
                    mediaID: page.mediaID
                }
            }
            SectionSlot {
                width: column.width
                page: page
                file: "SeasonsSection.qml"
                active: page.isSeries
            }
            CastSection {
                width: column.width
                visible: page.cast.length > 0
                cast: page.cast
                onPersonChosen: (personID, name) => page.openPerson(personID, name)
            }
            SimilarTitlesSection {
                objectName: "similarTitles"
                width: column.width
                kind: page.isSeries ? "series" : "movie"
                tmdbID: page.tmdbID
                excluding: page.tmdbID
                genres: page.genres
                localID: page.mediaID
            }
            ReviewsSection {
                objectName: "audienceReviews"
                x: Theme.sectionPadding
                width: column.padded
                kind: page.isSeries ? "series" : "movie"
                tmdbID: page.tmdbID
            }
            MyReviewSection {
                x: Theme.sectionPadding
                width: column.padded
                review: page.review
            }
            DetailsGrid {
                x: Theme.sectionPadding
                width: column.padded
                rows: page.detailRows
            }
            FilesSection {
                objectName: "filesSection"
                x: Theme.sectionPadding
                width: column.padded
                visible: !page.isSeries
                files: page.files
            }
            Item {
                width: 1
                height: 100
            }
        }
    }

    DeleteConfirmation {
        id: deletion
        objectName: "deleteConfirmation"
        mediaID: root.mediaID
        mediaTitle: page.hero.title
        confirmAction: () => page.deleteFromDisk()
        onClosed: page.confirmDelete = false
    }
    Connections {
        target: page
        function onConfirmDeleteChanged() {
            if (page.confirmDelete)
                deletion.open();
        }
    }
    Loader {
        active: page.rematch !== null
        sourceComponent: RematchSheet {
            search: page.rematch
            visible: true
            onDismissed: page.closeRematch()
        }
    }
    TrailerSheet {
        id: trailer
    }
    WatchTogetherSheet {
        id: watchTogether
        objectName: "watchTogetherSheet"
        mediaID: root.mediaID
    }
}
