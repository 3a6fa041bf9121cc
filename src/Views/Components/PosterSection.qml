pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// A titled block of poster cards inside a page that scrolls as a whole (`flickable`): a header with
// the count, then the poster grid at the chosen density. Cards are made only as they scroll into
// the page's view. Hidden when empty.
Column {
    id: section

    required property Flickable flickable
    property string title
    property string subtitle
    property PosterModel posters
    property real posterWidth: 186

    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    readonly property bool shows: posters !== null && posters.count > 0
    visible: shows
    height: shows ? implicitHeight : 0
    spacing: 14

    SectionHeader {
        x: Theme.sectionPadding
        width: section.width - 2 * Theme.sectionPadding
        title: section.title
        subtitle: section.subtitle
    }

    ViewportGrid {
        id: grid
        objectName: "grid"

        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property real columnWidth: PosterLayout.columnWidth(available, section.posterWidth)

        width: section.width
        flickable: section.flickable
        model: section.posters
        leftMargin: Theme.sectionPadding
        // Each cell carries a gap on its right; the last one's lies in the margin.
        rightMargin: Theme.sectionPadding - PosterLayout.columnGap
        cellWidth: columnWidth + PosterLayout.columnGap
        cellHeight: section.posterWidth * 1.5 + 9 + titleMetrics.height + 3 + captionMetrics.height + PosterLayout.rowGap

        delegate: PosterCard {
            width: grid.columnWidth
            cardWidth: section.posterWidth
            onOpen: LibraryActions.open(mediaID)
            onPlay: LibraryActions.play(mediaID)
        }
    }

    FontMetrics {
        id: titleMetrics
        font: Fonts.cardTitle
    }
    FontMetrics {
        id: captionMetrics
        font: Fonts.caption
    }
}
