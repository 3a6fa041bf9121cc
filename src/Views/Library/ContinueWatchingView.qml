import QtQuick
import QtQuick.Controls
import Vimbo

// "Continuer à regarder": every title with something to resume as a grid of wide resume cards,
// most recently played first, or "Rien en cours". Cards open, play and delete by themselves.
Item {
    id: screen

    readonly property ContinueWatchingModel model: section

    ContinueWatchingModel {
        id: section
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    GridView {
        id: grid
        objectName: "grid"
        visible: !section.isLoadingLibrary

        // Columns between 320 and 420 points, 22 apart.
        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property real columnWidth: PosterLayout.adaptiveWidth(available, 320, 420, 22)

        anchors.fill: parent
        topMargin: Theme.chromeInset + 18
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding - 22
        bottomMargin: 100
        cellWidth: columnWidth + 22
        // A card: its 16:9 picture, then the title and the time left.
        cellHeight: 330 * 0.5625 + 9 + titleMetrics.height + 2 + captionMetrics.height + 26
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: section.titles
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        FontMetrics {
            id: titleMetrics
            font: Fonts.cardTitle
        }
        FontMetrics {
            id: captionMetrics
            font: Fonts.caption
        }

        header: Column {
            width: grid.width - 2 * Theme.sectionPadding
            spacing: 20
            bottomPadding: 20

            PageHeader {
                objectName: "header"
                title: "Continuer à regarder"
                subtitle: section.subtitle
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 340
                visible: section.isEmpty
                symbol: "play.circle"
                title: "Rien en cours"
                message: "Lancez un film ou un épisode : Vimbo mémorise votre position et vous proposera de reprendre ici."
            }
        }

        delegate: ContinueCard {
            cardWidth: 330
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
