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
    readonly property alias model: page

    RemoteDetailModel {
        id: page
        container: App
        tmdbID: root.tmdbID
        kind: root.kind
    }

    onVisibleChanged: visible ? page.appeared() : page.disappeared()
    Component.onCompleted: page.appeared()

    AmbientBackdrop {
        anchors.fill: parent
        url: page.backdropURL
        intensity: 1
    }

    Column {
        objectName: "loadingBlock"
        anchors.centerIn: parent
        visible: page.isLoading
        spacing: 12

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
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
        visible: !page.isLoading && !page.hasRecord
        symbol: "wifi.exclamationmark"
        title: "Fiche indisponible"
        message: page.failureText
        actionTitle: "Réessayer"
        action: () => page.retry()
    }

    Loader {
        anchors.fill: parent
        active: !page.isLoading && page.hasRecord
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
                    page: page
                    onTrailerRequested: trailer.play(page.hero.title, page.trailerURL)
                }
                SynopsisSection {
                    x: Theme.sectionPadding
                    width: column.padded
                    text: page.overview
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
                    kind: page.kind
                    tmdbID: page.recordTmdbID
                    excluding: page.tmdbID
                }
                Loader {
                    // The audience reviews, once the program carries their section.
                    x: Theme.sectionPadding
                    width: column.padded
                    visible: status === Loader.Ready
                    Component.onCompleted: {
                        if (ShellScreens.available("Detail/ReviewsSection.qml"))
                            setSource(Qt.resolvedUrl("../Detail/ReviewsSection.qml"),
                                      { kind: page.kind, tmdbID: page.recordTmdbID });
                    }
                }
                DetailsGrid {
                    objectName: "infoCard"
                    x: Theme.sectionPadding
                    width: column.padded
                    rows: page.infoRows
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
        onOpened: page.showsTrailer = true
        onClosed: page.showsTrailer = false
    }
}
