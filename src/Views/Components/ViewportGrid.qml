pragma ComponentBehavior: Bound
import QtQuick

// A wrapping grid that sits at its full height inside a page scrolling as a whole (`flickable`),
// yet makes cells only for the rows in the page's view: the grid view inside covers the part of
// this item that the page's view shows, slides along with it and shows the rows behind it. Out of
// the view it holds no model, so a grid below or above the view makes no cell at all.
Item {
    id: host

    required property Flickable flickable
    /// A list model with a `count`, or an array.
    property var model
    property alias delegate: grid.delegate
    property alias cellWidth: grid.cellWidth
    property alias cellHeight: grid.cellHeight
    property alias leftMargin: grid.leftMargin
    property alias rightMargin: grid.rightMargin
    /// The cells of the model, made or not.
    readonly property int count: !model ? 0 : model.length !== undefined ? model.length : model.count
    readonly property alias view: grid

    readonly property int columns: Math.max(1, Math.floor((width - leftMargin - rightMargin + 0.5) / cellWidth))
    readonly property int rows: Math.ceil(count / columns)
    // The top of the page's view in this item's coordinates. Any move of the page or change of
    // its layout above this grid changes one of the values named, so the position is read again.
    readonly property real viewTop: {
        void [flickable.contentY, flickable.contentHeight, host.y, host.height];
        return flickable.contentItem.mapToItem(host, 0, flickable.contentY).y;
    }
    readonly property real shownTop: Math.max(0, Math.min(viewTop, height))
    readonly property real shownBottom: Math.max(shownTop, Math.min(viewTop + flickable.height, height))
    readonly property bool inView: shownBottom > shownTop

    implicitHeight: rows * cellHeight

    function follow() {
        if (grid.contentY !== grid.originY + shownTop)
            grid.contentY = grid.originY + shownTop;
    }

    // The position first, so that the model arrives where the rows are shown. No current cell:
    // the view would keep it made wherever it lies.
    function hold() {
        follow();
        grid.model = inView ? model : null;
        grid.currentIndex = -1;
    }

    onShownTopChanged: follow()
    onInViewChanged: hold()
    onModelChanged: hold()

    GridView {
        id: grid

        y: host.shownTop
        width: host.width
        height: host.shownBottom - host.shownTop
        interactive: false
        reuseItems: true
        // The view resets its own position when its model changes.
        onContentYChanged: host.follow()
        onCountChanged: host.follow()
    }
}
