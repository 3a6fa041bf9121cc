import QtQuick
import Vimbo

// Makes its area a drop target for dragged titles. `isTargeted` holds while such a drag is over it;
// a drop delivers the titles' media ids. Anything else (files, text, images) is refused.
DropArea {
    id: target

    readonly property bool isTargeted: containsDrag

    signal mediaDropped(var mediaIDs)

    keys: ["com.vimbo.app.media"]

    onDropped: drop => {
        const ids = LibraryActions.droppedMediaIDs(drop.getDataAsString("com.vimbo.app.media"));
        if (ids.length === 0)
            return;
        drop.accept(Qt.CopyAction);
        target.mediaDropped(ids);
    }
}
