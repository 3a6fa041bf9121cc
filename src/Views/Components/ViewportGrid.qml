pragma ComponentBehavior: Bound
import QtQuick

// A wrapping grid that sits at its full height inside a page scrolling as a whole (`flickable`),
// yet makes cells only for the rows in the page's view: the grid view inside is as tall as the
// page's view, slides along with it and shows the rows behind it.
Item {
    id: host

    required property Flickable flickable
    property alias model: grid.model
    property alias delegate: grid.delegate
    property alias cellWidth: grid.cellWidth
    property alias cellHeight: grid.cellHeight
    property alias leftMargin: grid.leftMargin
    property alias rightMargin: grid.rightMargin
    readonly property alias count: grid.count
    readonly property alias view: grid

    readonly property int columns: Math.max(1, Math.floor((width - leftMargin - rightMargin + 0.5) / cellWidth))
    readonly property int rows: Math.ceil(count / columns)
    // The top of the page's view in this item's coordinates. Any move of the page or change of
    // its layout above this grid changes one of the values named, so the position is read again.
    readonly property real viewTop: {
        void [flickable.contentY, flickable.contentHeight, host.y, host.height];
        return flickable.contentItem.mapToItem(host, 0, flickable.contentY).y;
    }
    readonly property real shownTop: Math.max(0, Math.min(viewTop, height - grid.height))

    implicitHeight: rows * cellHeight

    function follow() {
        if (grid.contentY !== grid.originY + shownTop)
            grid.contentY = grid.originY + shownTop;
    }

    onShownTopChanged: follow()

    GridView {
        id: grid

        y: host.shownTop
        width: host.width
        height: Math.min(host.height, host.flickable.height)
        interactive: false
        reuseItems: true
        // The view resets its own position when its model changes.
        onContentYChanged: host.follow()
        onCountChanged: host.follow()
    }
}
