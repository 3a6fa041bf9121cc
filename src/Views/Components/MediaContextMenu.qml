import QtQuick
import QtQuick.Controls
import Vimbo

// The secondary-click menu of a library title, built from the title's state each time it opens.
// The host gives its own open and play actions and confirms deletion itself.
FittingMenu {
    id: contextMenu

    property string mediaID
    property mediaMenu entries
    // Where the collections' submenu stands among the entries below.
    readonly property int collectionsAt: 9

    signal openRequested
    signal playRequested
    signal deleteRequested

    onAboutToShow: {
        entries = LibraryActions.menu(mediaID);
        // The submenu is there only while the account has collections.
        const placed = contextMenu.menuAt(contextMenu.collectionsAt) === collections;
        if (entries.collectionIDs.length > 0 && !placed)
            contextMenu.insertMenu(contextMenu.collectionsAt, collections);
        else if (entries.collectionIDs.length === 0 && placed)
            contextMenu.takeMenu(contextMenu.collectionsAt);
    }

    PlainMenuItem {
        text: contextMenu.entries.playTitle
        onTriggered: contextMenu.playRequested()
    }
    MenuItem {
        text: "Voir la fiche"
        onTriggered: contextMenu.openRequested()
    }
    MenuItem {
        text: "Lire ensuite"
        enabled: contextMenu.entries.canPlayNext
        onTriggered: LibraryActions.playNext(contextMenu.mediaID)
    }
    MenuSeparator {}
    PlainMenuItem {
        text: contextMenu.entries.favoriteTitle
        onTriggered: LibraryActions.toggleFavorite(contextMenu.mediaID)
    }
    PlainMenuItem {
        text: contextMenu.entries.dislikeTitle
        onTriggered: LibraryActions.toggleDisliked(contextMenu.mediaID)
    }
    PlainMenuItem {
        text: contextMenu.entries.watchedTitle
        onTriggered: LibraryActions.toggleWatched(contextMenu.mediaID)
    }
    MenuItem {
        text: "Réinitialiser la progression"
        visible: contextMenu.entries.showsReset
        enabled: contextMenu.entries.showsReset
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.resetProgress(contextMenu.mediaID)
    }
    MenuSeparator {}
    FittingMenu {
        id: collections
        title: "Ajouter à une collection"

        Instantiator {
            model: contextMenu.entries.collectionIDs.length
            delegate: PlainMenuItem {
                required property int index

                text: contextMenu.entries.collectionNames[index]
                onTriggered: LibraryActions.addToCollection(contextMenu.mediaID, contextMenu.entries.collectionIDs[index])
            }
            onObjectAdded: (index, object) => collections.insertItem(index, object)
            onObjectRemoved: (index, object) => collections.removeItem(object)
        }
    }
    MenuItem {
        text: "Actualiser les métadonnées"
        onTriggered: LibraryActions.refreshMetadata(contextMenu.mediaID)
    }
    MenuSeparator {
        visible: contextMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
    }
    MenuItem {
        text: "Afficher dans le gestionnaire de fichiers"
        visible: contextMenu.entries.hasPrimaryFile
        enabled: contextMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.reveal(contextMenu.mediaID)
    }
    MenuItem {
        text: "Supprimer de mon disque…"
        visible: contextMenu.entries.hasPrimaryFile
        enabled: contextMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: contextMenu.deleteRequested()
    }
}
