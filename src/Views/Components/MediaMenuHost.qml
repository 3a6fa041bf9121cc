import QtQuick
import Vimbo

// A card's context menu and its delete confirmation, made only when asked for (a grid holds
// thousands of cards) and dropped once closed. `show()` opens the menu at the pointer.
Item {
    id: host

    property string mediaID
    property string mediaTitle
    property string confirmMessage: "Les fichiers partent à la corbeille : rien n'est effacé définitivement."

    signal openRequested
    signal playRequested

    function show() {
        menuLoader.active = true;
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: Item {
            MediaContextMenu {
                mediaID: host.mediaID
                onOpenRequested: host.openRequested()
                onPlayRequested: host.playRequested()
                onDeleteRequested: confirmLoader.active = true
                onClosed: Qt.callLater(() => menuLoader.active = false)
                Component.onCompleted: popup()
            }
        }
    }
    Loader {
        id: confirmLoader
        objectName: "confirmation"
        active: false
        sourceComponent: Item {
            DeleteConfirmation {
                mediaID: host.mediaID
                mediaTitle: host.mediaTitle
                message: host.confirmMessage
                onClosed: Qt.callLater(() => confirmLoader.active = false)
                Component.onCompleted: open()
            }
        }
    }
}
