pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The home section: the first-run home while the library is empty, else the spotlight banner over
// the column of rows, on the spotlight title's ambient backdrop.
Item {
    id: view

    property AppContainer container: App

    readonly property alias home: home

    HomeModel {
        id: home
        container: view.container
    }

    Component.onCompleted: home.appear()
    Component.onDestruction: home.disappear()

    AmbientBackdrop {
        anchors.fill: parent
        url: home.isFirstRun ? "" : home.spotlightBackdrop
        intensity: 0.85
    }

    Loader {
        objectName: "firstRun"
        anchors.fill: parent
        active: home.isFirstRun
        sourceComponent: FirstRunHome {
            container: view.container
            newsRow: home.newsRow
            onSettingsRequested: SettingsOpener.openVimboSettings()
        }
    }

    ListView {
        id: rows
        objectName: "rows"
        anchors.fill: parent
        visible: !home.isFirstRun
        model: home.isFirstRun ? [] : home.rows
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        footer: Item {
            height: 110
        }
        header: Item {
            width: rows.width
            height: home.spotlightID === "" ? 0 : banner.height + 6 + 34

            HeroBanner {
                id: banner
                objectName: "heroBanner"
                width: parent.width
                visible: home.spotlightID !== ""
                mediaID: home.spotlightID
                scaleFactor: home.heroScale

                HoverHandler {
                    onHoveredChanged: home.hoveringHero = hovered
                }
                Component.onDestruction: home.hoveringHero = false

                HeroControls {
                    objectName: "heroControls"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 34
                    anchors.bottomMargin: 30
                    visible: home.spotlightCount >= 2
                    home: home
                }
            }
        }
        delegate: Item {
            id: slot

            required property HomeRow modelData

            width: rows.width
            height: modelData.shown && content.item ? content.item.height + 34 : 0
            visible: modelData.shown

            Loader {
                id: content
                width: parent.width
                sourceComponent: slot.modelData.showsPosters ? posterRow : suggestionRow
            }

            Component {
                id: posterRow
                PosterRow {
                    width: slot.width
                    title: slot.modelData.title
                    subtitle: slot.modelData.subtitle
                    seeAll: slot.modelData.hasSeeAll ? function() { slot.modelData.seeAll() } : null
                    posterWidth: home.cardWidth
                    model: slot.modelData.posters
                }
            }
            Component {
                id: suggestionRow
                SuggestionRow {
                    width: slot.width
                    title: slot.modelData.title
                    subtitle: slot.modelData.subtitle
                    seeAll: slot.modelData.hasSeeAll ? function() { slot.modelData.seeAll() } : null
                    model: slot.modelData.entries
                    isLoading: slot.modelData.isLoading
                }
            }
        }
    }
}
