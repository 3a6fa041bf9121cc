pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// TMDB's films or series that the library lacks: a header, then a grid of catalogue cards in
// columns 168 to 220 points wide; a card opens the title's catalogue page. Cards are made only as
// they scroll into the page's view. Hidden when empty.
Column {
    id: section

    required property Flickable flickable
    property string title
    property CatalogueModel cards

    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    readonly property bool shows: cards !== null && cards.count > 0
    visible: shows
    height: shows ? implicitHeight : 0
    spacing: 14

    SectionHeader {
        x: Theme.sectionPadding
        width: section.width - 2 * Theme.sectionPadding
        title: section.title
        subtitle: "Pas dans votre médiathèque — ouvrez une fiche pour chercher des sources"
    }

    ViewportGrid {
        id: grid
        objectName: "grid"

        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property real columnWidth: PosterLayout.adaptiveWidth(available, 168, 220, 20)

        width: section.width
        flickable: section.flickable
        model: section.cards
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding - 20
        cellWidth: columnWidth + 20
        cellHeight: 252 + 9 + cardTitle.height + 2 + caption.height + 24

        delegate: DiscoverCard {}
    }

    FontMetrics {
        id: cardTitle
        font: Fonts.cardTitle
    }
    FontMetrics {
        id: caption
        font: Fonts.caption
    }
}
