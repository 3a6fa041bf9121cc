import QtQuick
import QtQuick.Controls
import Vimbo

// The discover section: the header and its controls (films or series, a search, the order), then
// the grid of titles the user's sources can provide, or why there is none yet. The grid scrolls
// the whole page; cards near its end ask the model for more.
Item {
    id: screen

    property var container: App
    // A TMDB genre scoping the screen; the main window opens it without one.
    property int genreID: 0
    property string genreName: ""

    readonly property alias discover: discoverModel

    DiscoverModel {
        id: discoverModel
        container: screen.container
        genreID: screen.genreID
        genreName: screen.genreName
    }

    Component.onCompleted: discoverModel.appear()

    GridView {
        id: grid
        objectName: "grid"

        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property real columnWidth: PosterLayout.adaptiveWidth(available, 168, 220, 20)
        readonly property bool showsGrid: discoverModel.contentName === "grid"

        anchors.fill: parent
        topMargin: Theme.chromeInset + 18
        leftMargin: Theme.sectionPadding
        // Each cell carries a gap on its right; the last one's lies in the margin.
        rightMargin: Theme.sectionPadding - 20
        cellWidth: columnWidth + 20
        cellHeight: 252 + 9 + titleMetrics.height + 2 + captionMetrics.height + 24
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: cellHeight
        model: grid.showsGrid ? discoverModel.entries : null
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        // A page whose titles were all listed already adds no card: reaching the end asks again.
        onAtYEndChanged: if (atYEnd && grid.showsGrid) discoverModel.loadMore()

        FontMetrics {
            id: titleMetrics
            font: Fonts.cardTitle
        }
        FontMetrics {
            id: captionMetrics
            font: Fonts.caption
        }

        delegate: DiscoverCard {
            required property int index

            width: grid.columnWidth
            Component.onCompleted: discoverModel.cardAppeared(index)
        }

        // Room for the page's header, which scrolls with it (see `pageHeader`).
        header: Item {
            width: grid.width - 2 * Theme.sectionPadding
            height: pageHeader.height
        }

        footer: Item {
            width: grid.width - 2 * Theme.sectionPadding
            height: grid.showsGrid ? footerContent.height + 20 + 90 : 0
            visible: grid.showsGrid

            Item {
                id: footerContent
                y: 20
                width: parent.width
                height: discoverModel.isExhausted ? endText.height + 32 : 44

                Text {
                    id: endText
                    objectName: "endOfList"
                    anchors.centerIn: parent
                    visible: discoverModel.isExhausted
                    text: "Fin du catalogue"
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                Row {
                    objectName: "loadingMore"
                    anchors.centerIn: parent
                    visible: !discoverModel.isExhausted && discoverModel.isLoading
                    spacing: 9

                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        color: Theme.secondaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Chargement de la suite…"
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                }
            }
        }
    }

    // The title, the controls and, without a grid, the state of the list. One instance whatever
    // the content, so that the search field keeps its focus; over a grid it follows the grid's
    // scrolling in the room the grid's header leaves for it (a view without rows makes no header).
    Column {
        id: pageHeader
        objectName: "pageHeader"
        x: Theme.sectionPadding
        y: grid.headerItem ? grid.headerItem.y - grid.contentY : grid.topMargin
        width: grid.width - 2 * Theme.sectionPadding
        spacing: 18
        bottomPadding: 18

        Column {
            spacing: 3
            Text {
                objectName: "title"
                text: discoverModel.title
                textFormat: Text.PlainText
                font: Fonts.title
                color: Theme.primaryText
            }
            Text {
                objectName: "subtitle"
                text: discoverModel.subtitle
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        DiscoverControls {
            width: parent.width
            discover: discoverModel
        }
        Item {
            objectName: "loadingState"
            width: parent.width
            height: Math.max(280, grid.height - Theme.chromeInset - 200)
            visible: discoverModel.contentName === "loading"

            Column {
                anchors.centerIn: parent
                spacing: 12

                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 28
                    color: Theme.secondaryText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: discoverModel.loadingText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                Text {
                    objectName: "checked"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: discoverModel.checkedCount >= 1
                    text: discoverModel.checkedText
                    textFormat: Text.PlainText
                    font: Fonts.system(10)
                    color: Theme.tertiaryText
                }
            }
        }
        EmptyStateView {
            objectName: "emptyState"
            width: parent.width
            height: Math.max(320, grid.height - Theme.chromeInset - 200)
            visible: discoverModel.contentName === "noSource" || discoverModel.contentName === "empty"
            symbol: discoverModel.emptySymbol
            title: discoverModel.emptyTitle
            message: discoverModel.emptyMessage
            actionTitle: discoverModel.emptyActionTitle
            action: () => SettingsOpener.openVimboSettings()
        }
    }
}
