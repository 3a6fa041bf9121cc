import QtQuick
import Vimbo

// Keeps a poster grid's place for the run: the id of the title at its top is written under `key`
// in the navigation state as the user scrolls, and a grid made again starts at that title. A grid
// whose header still shows is at its top: no title is kept, and it comes back at its top, header
// and all. Screens that share a key share one place. Put it inside the grid:
// RememberedScroll { view: grid; key: "films" }.
QtObject {
    id: memory

    required property PosterGrid view
    required property string key

    property bool restored: false

    // From the scroll offset, not the cards: those at the new offset are made only at the next frame.
    // Empty while the header shows.
    function topID() {
        const header = view.headerItem ? view.headerItem.height : 0;
        const below = view.contentY - view.originY - header + 1;
        if (below <= 0)
            return "";
        const row = Math.floor(below / view.cellHeight);
        return view.model.idAt(Math.min(row * view.columns, view.count - 1));
    }

    function restore() {
        if (restored || view.count === 0)
            return;
        restored = true;
        const anchors = LibraryActions.appState ? LibraryActions.appState.scrollAnchors : {};
        const index = key in anchors ? view.model.indexOf(anchors[key]) : -1;
        // After the grid's first layout, which would otherwise undo the move.
        if (index >= 0)
            Qt.callLater(() => view.positionViewAtIndex(index, GridView.Beginning));
    }

    property Connections viewEvents: Connections {
        target: memory.view

        function onCountChanged() {
            memory.restore();
        }
        function onContentYChanged() {
            memory.restore();
            if (!memory.restored || !LibraryActions.appState)
                return;
            LibraryActions.appState.setScrollAnchor(memory.key, memory.topID());
        }
    }

    Component.onCompleted: restore()
}
