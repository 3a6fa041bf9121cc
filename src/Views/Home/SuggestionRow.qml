pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// A titled, horizontally scrolling row of catalogue cards, in the owner's order. It takes no space
// while it has no card and is not loading; while loading without cards it shows "Chargement…".
Column {
    id: row

    property string title
    property string subtitle
    property var model: null
    property bool isLoading: false
    property var seeAll: null

    readonly property int count: model ? model.count : 0

    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    readonly property bool shows: count > 0 || isLoading
    visible: shows
    height: shows ? implicitHeight : 0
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
        objectName: "cards"
        visible: row.count > 0
        width: row.width
        height: row.count > 0 ? 252 + 9 + 40 + 12 : 0
        orientation: ListView.Horizontal
        spacing: 18
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding
        clip: false
        boundsBehavior: Flickable.StopAtBounds
        // No highlight: the view's own, invisible, would follow the first card's moves in animations.
        highlightFollowsCurrentItem: false
        model: row.model
        delegate: DiscoverCard {
            y: 6
        }
    }

    Row {
        objectName: "loadingLine"
        visible: row.count === 0 && row.isLoading
        x: Theme.sectionPadding
        height: 60
        spacing: 9

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Chargement…"
            font: Fonts.caption
            color: Theme.tertiaryText
        }
    }
}
