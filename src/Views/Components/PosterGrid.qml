pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// A wrapping grid of poster cards whose column count follows the width: columns of at least
// `posterWidth`, widened up to 1.35 times it, 22 points apart, rows 26 points apart, 34 points of
// margin left and right. Cells are made only for the cards on screen, and the grid scrolls itself.
// Cards open and play their title through `LibraryActions` unless the screen handles `opened` and
// `played` itself (set `handlesActions: false`).
GridView {
    id: grid

    property real posterWidth: 150
    property real bottomPadding: 0
    property bool handlesActions: true

    readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
    readonly property real columnWidth: PosterLayout.columnWidth(available, posterWidth)
    readonly property int columns: PosterLayout.columnCount(available, posterWidth)

    signal opened(string mediaID)
    signal played(string mediaID)

    leftMargin: Theme.sectionPadding
    // Each cell carries a gap on its right; the last one's lies in the margin.
    rightMargin: Theme.sectionPadding - PosterLayout.columnGap
    bottomMargin: bottomPadding
    cellWidth: columnWidth + PosterLayout.columnGap
    cellHeight: metrics.cardHeight + PosterLayout.rowGap
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    // No highlight: the view's own, invisible, would follow the first card's moves in animations.
    highlightFollowsCurrentItem: false
    cacheBuffer: cellHeight * 2

    // A card's height: the poster and its two caption lines.
    QtObject {
        id: metrics

        readonly property real cardHeight: grid.posterWidth * 1.5 + 9 + titleMetrics.height + 3 + captionMetrics.height
    }
    FontMetrics {
        id: titleMetrics
        font: Fonts.cardTitle
    }
    FontMetrics {
        id: captionMetrics
        font: Fonts.caption
    }

    delegate: PosterCard {
        width: grid.columnWidth
        cardWidth: grid.posterWidth
        onOpen: {
            grid.opened(mediaID);
            if (grid.handlesActions)
                LibraryActions.open(mediaID);
        }
        onPlay: {
            grid.played(mediaID);
            if (grid.handlesActions)
                LibraryActions.play(mediaID);
        }
    }
}
