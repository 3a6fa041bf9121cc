import QtQuick
import QtQuick.Controls
import Vimbo

// The secondary-click menu of a library title, built from the title's state each time it opens.
// The host gives its own open and play actions and confirms deletion itself.
Menu {
    id: menu

    property string mediaID
    property mediaMenu entries

    signal openRequested
    signal playRequested
    signal deleteRequested

    onAboutToShow: entries = LibraryActions.menu(mediaID)

    MenuItem {
        text: menu.entries.playTitle
        onTriggered: menu.playRequested()
    }
    MenuItem {
        text: "Voir la fiche"
        onTriggered: menu.openRequested()
    }
    MenuItem {
        text: "Lire ensuite"
        enabled: menu.entries.canPlayNext
        onTriggered: LibraryActions.playNext(menu.mediaID)
    }
    MenuSeparator {}
    MenuItem {
        text: menu.entries.favoriteTitle
        onTriggered: LibraryActions.toggleFavorite(menu.mediaID)
    }
    MenuItem {
        text: menu.entries.dislikeTitle
        onTriggered: LibraryActions.toggleDisliked(menu.mediaID)
    }
    MenuItem {
        text: menu.entries.watchedTitle
        onTriggered: LibraryActions.toggleWatched(menu.mediaID)
    }
    MenuItem {
        text: "Réinitialiser la progression"
        visible: menu.entries.showsReset
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.resetProgress(menu.mediaID)
    }
    MenuSeparator {}
    Menu {
        id: collections
        title: "Ajouter à une collection"
        enabled: menu.entries.collectionIDs.length > 0

        Instantiator {
            model: menu.entries.collectionIDs.length
            delegate: MenuItem {
                required property int index

                text: menu.entries.collectionNames[index]
                onTriggered: LibraryActions.addToCollection(menu.mediaID, menu.entries.collectionIDs[index])
            }
            onObjectAdded: (index, object) => collections.insertItem(index, object)
            onObjectRemoved: (index, object) => collections.removeItem(object)
        }
    }
    MenuItem {
        text: "Actualiser les métadonnées"
        onTriggered: LibraryActions.refreshMetadata(menu.mediaID)
    }
    MenuSeparator {
        visible: menu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
    }
    MenuItem {
        text: "Afficher dans le gestionnaire de fichiers"
        visible: menu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.reveal(menu.mediaID)
    }
    MenuItem {
        text: "Supprimer de mon disque…"
        visible: menu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: menu.deleteRequested()
    }
}
