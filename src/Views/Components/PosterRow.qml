pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// A titled horizontal strip of poster cards with an optional "Tout voir" action. Cards fade in while
// rising 12 points, each 35 ms after the one before, up to 350 ms. Lifted cards may spill over.
Column {
    id: row

    property string title
    property string subtitle
    property var seeAll: null
    property alias model: list.model
    property real posterWidth: 150
    property bool handlesActions: true

    readonly property alias list: list

    signal opened(string mediaID)
    signal played(string mediaID)

    spacing: 13

    SectionHeader {
        x: Theme.sectionPadding
        width: row.width - 2 * Theme.sectionPadding
        title: row.title
        subtitle: row.subtitle
        actionTitle: typeof row.seeAll === "function" ? "Tout voir" : ""
        action: row.seeAll
    }

    ListView {
        id: list

        width: row.width
        height: cardHeight.value + 12
        orientation: ListView.Horizontal
        spacing: 18
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding
        clip: false
        boundsBehavior: Flickable.StopAtBounds
        // No highlight: the view's own, invisible, would follow the first card's moves in animations.
        highlightFollowsCurrentItem: false

        QtObject {
            id: cardHeight

            readonly property real value: row.posterWidth * 1.5 + 9 + titleMetrics.height + 3 + captionMetrics.height
        }
        FontMetrics {
            id: titleMetrics
            font: Fonts.cardTitle
        }
        FontMetrics {
            id: captionMetrics
            font: Fonts.caption
        }

        populate: entrance
        add: entrance
        // A row of a screen hidden beneath another takes its cards at once.
        displaced: Transition {
            enabled: list.visible
            NumberAnimation { properties: "x"; duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        Transition {
            id: entrance
            enabled: list.visible

            SequentialAnimation {
                PropertyAction { property: "opacity"; value: 0 }
                PropertyAction { property: "y"; value: 6 + 12 }
                PauseAnimation { duration: Math.min(entrance.ViewTransition.index * 35, 350) }
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
                    NumberAnimation { property: "y"; to: 6; duration: Motion.appear.duration; easing: Motion.appear.easing }
                }
            }
        }

        delegate: PosterCard {
            y: 6
            cardWidth: row.posterWidth
            width: row.posterWidth
            onOpen: {
                row.opened(mediaID);
                if (row.handlesActions)
                    LibraryActions.open(mediaID);
            }
            onPlay: {
                row.played(mediaID);
                if (row.handlesActions)
                    LibraryActions.play(mediaID);
            }
        }
    }
}
