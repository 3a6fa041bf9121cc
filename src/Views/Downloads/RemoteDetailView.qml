import QtQuick
import QtQuick.Controls
import Vimbo

// The page of a catalogue title that the library may not hold, over its ambient backdrop: the
// loading block until the record arrives, then the hero, synopsis, cast, similar titles, audience
// reviews and the information card, or the failure block with "Réessayer". A new load starts each
// time the page comes on screen.
Item {
    id: root

    property var tmdbID: 0
    property string kind: "movie"
    readonly property alias model: detail

    RemoteDetailModel {
        id: detail
        container: App
        tmdbID: root.tmdbID
        kind: root.kind
    }

    onVisibleChanged: visible ? detail.appeared() : detail.disappeared()
    Component.onCompleted: detail.appeared()

    AmbientBackdrop {
        anchors.fill: parent
        url: detail.backdropURL
        intensity: 1
    }

    Column {
        objectName: "loadingBlock"
        anchors.centerIn: parent
        visible: detail.isLoading
        spacing: 12

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Chargement de la fiche…"
            font: Fonts.caption
            color: Theme.tertiaryText
        }
    }

    EmptyStateView {
        objectName: "failureBlock"
        anchors.fill: parent
        visible: !detail.isLoading && !detail.hasRecord
        symbol: "wifi.exclamationmark"
        title: "Fiche indisponible"
        message: detail.failureText
        actionTitle: "Réessayer"
        action: () => detail.retry()
    }

    Loader {
        anchors.fill: parent
        active: !detail.isLoading && detail.hasRecord
        sourceComponent: Flickable {
            id: scroll
            objectName: "remoteScroll"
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

                RemoteTitleHero {
                    width: column.width
                    page: detail
                    onTrailerRequested: trailer.play(detail.hero.title, detail.trailerURL)
                }
                SynopsisSection {
                    x: Theme.sectionPadding
                    width: column.padded
                    text: detail.overview
                }
                CastSection {
                    width: column.width
                    visible: detail.cast.length > 0
                    cast: detail.cast
                    onPersonChosen: (personID, name) => detail.openPerson(personID, name)
                }
                SimilarTitlesSection {
                    objectName: "similarTitles"
                    width: column.width
                    kind: detail.kind
                    tmdbID: detail.recordTmdbID
                    excluding: detail.tmdbID
                }
                ReviewsSection {
                    objectName: "audienceReviews"
                    x: Theme.sectionPadding
                    width: column.padded
                    kind: detail.kind
                    tmdbID: detail.recordTmdbID
                }
                DetailsGrid {
                    objectName: "infoCard"
                    x: Theme.sectionPadding
                    width: column.padded
                    rows: detail.infoRows
                }
                Item {
                    width: 1
                    height: 100
                }
            }
        }
    }

    TrailerSheet {
        id: trailer
        onOpened: detail.showsTrailer = true
        onClosed: detail.showsTrailer = false
    }
}
