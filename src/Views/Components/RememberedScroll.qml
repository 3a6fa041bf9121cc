import QtQuick
import Vimbo

// Keeps a poster grid's place for the run: the id of the title at its top is written under `key`
// in the navigation state as the user scrolls, and a grid made again starts at that title. Screens
// that share a key share one place. Put it inside the grid: RememberedScroll { view: grid; key: "films" }.
QtObject {
    id: memory

    required property GridView view
    required property string key

    property bool restored: false

    function topID() {
        const index = view.indexAt(view.contentX + view.leftMargin + 1, view.contentY + 1);
        return index >= 0 ? view.model.idAt(index) : "";
    }

    function restore() {
        if (restored || view.count === 0)
            return;
        restored = true;
        const anchors = LibraryActions.appState ? LibraryActions.appState.scrollAnchors : {};
        const index = key in anchors ? view.model.indexOf(anchors[key]) : -1;
        if (index >= 0)
            view.positionViewAtIndex(index, GridView.Beginning);
    }

    property Connections viewEvents: Connections {
        target: memory.view

        function onCountChanged() {
            memory.restore();
        }
        function onContentYChanged() {
            if (!memory.restored || !LibraryActions.appState)
                return;
            const id = memory.topID();
            if (id !== "")
                LibraryActions.appState.setScrollAnchor(memory.key, id);
        }
    }

    Component.onCompleted: restore()
}
