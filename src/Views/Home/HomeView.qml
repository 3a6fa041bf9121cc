import QtQuick
import QtQuick.Controls
import Vimbo

// The home section: a loading face until the library's first load is published, the first-run
// home while the library is empty, else the spotlight banner over the column of rows, on the
// spotlight title's ambient backdrop.
Item {
    id: view

    property var container: App

    readonly property alias home: homeModel

    HomeModel {
        id: homeModel
        container: view.container
        // Hidden under another section, a page, the TV mode or the player, or in a minimised
        // window, the spotlight holds still.
        shown: sight.seen
    }
    OnScreen {
        id: sight
        anchors.fill: parent
    }

    Component.onCompleted: homeModel.appear()
    Component.onDestruction: homeModel.disappear()

    AmbientBackdrop {
        anchors.fill: parent
        url: homeModel.isFirstRun ? "" : homeModel.spotlightBackdrop
        intensity: 0.85
    }

    Loader {
        objectName: "firstRun"
        anchors.fill: parent
        active: homeModel.isFirstRun
        sourceComponent: FirstRunHome {
            container: view.container
            newsRow: homeModel.newsRow
            onSettingsRequested: settingsPage => SettingsOpener.openVimboSettings(settingsPage)
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: homeModel.isLoadingLibrary
    }

    ListView {
        id: rows
        objectName: "rows"
        anchors.fill: parent
        readonly property bool shown: !homeModel.isFirstRun && !homeModel.isLoadingLibrary
        visible: shown
        model: shown ? homeModel.rows : []
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 600
        // No highlight: the view's own, invisible, would follow the first row's moves in animations.
        highlightFollowsCurrentItem: false
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        footer: Item {
            height: 110
        }
        header: Item {
            // Set once the header is made: the list cannot be moved while it makes its header.
            property bool made: false

            width: rows.width
            // Without the banner, the first row clears the floating row.
            height: homeModel.spotlightID === "" ? Theme.chromeInset + 18 : banner.height + 6 + 34

            // A banner that arrives after the rows is shown, not left above the view.
            onHeightChanged: if (made && !rows.moving) rows.positionViewAtBeginning()
            Component.onCompleted: made = true

            HeroBanner {
                id: banner
                objectName: "heroBanner"
                width: parent.width
                visible: homeModel.spotlightID !== ""
                mediaID: homeModel.spotlightID
                scaleFactor: homeModel.heroScale
                live: homeModel.shown

                HoverHandler {
                    onHoveredChanged: homeModel.hoveringHero = hovered
                }
                Component.onDestruction: homeModel.hoveringHero = false

                HeroControls {
                    objectName: "heroControls"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 34
                    anchors.bottomMargin: 30
                    visible: homeModel.spotlightCount >= 2
                    home: homeModel
                }
            }
        }
        delegate: Item {
            id: slot

            required property HomeRow modelData

            readonly property bool posters: modelData.showsPosters

            width: rows.width
            height: modelData.shown ? (posters ? posterRow.height : cardRow.height) + 34 : 0
            visible: modelData.shown

            PosterRow {
                id: posterRow
                width: slot.width
                visible: slot.posters
                title: slot.modelData.title
                subtitle: slot.modelData.subtitle
                seeAll: slot.modelData.hasSeeAll ? function() { slot.modelData.seeAll() } : null
                posterWidth: homeModel.cardWidth
                model: slot.posters ? slot.modelData.posters : null
            }
            SuggestionRow {
                id: cardRow
                width: slot.width
                visible: !slot.posters && slot.modelData.shown
                title: slot.modelData.title
                subtitle: slot.modelData.subtitle
                seeAll: slot.modelData.hasSeeAll ? function() { slot.modelData.seeAll() } : null
                model: slot.posters ? null : slot.modelData.entries
                isLoading: slot.modelData.isLoading
            }
        }
    }
}
