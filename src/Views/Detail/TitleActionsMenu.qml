import QtQuick
import QtQuick.Controls
import Vimbo

// The entries of the title hero's "…" menu, top to bottom; the watched, collection and file entries
// follow the title as it stands when the menu opens.
Menu {
    id: menu

    required property TitlePage page
    readonly property string mediaID: page.mediaID
    property mediaMenu entries

    onAboutToShow: {
        entries = LibraryActions.menu(mediaID);
        // The submenu is there only while the account has collections.
        const placed = menu.menuAt(3) === collections;
        if (entries.collectionIDs.length > 0 && !placed)
            menu.insertMenu(3, collections);
        else if (entries.collectionIDs.length === 0 && placed)
            menu.takeMenu(3);
    }

    MenuItem {
        text: menu.entries.watchedTitle
        onTriggered: LibraryActions.toggleWatched(menu.mediaID)
    }
    MenuItem {
        text: "Réinitialiser la progression"
        onTriggered: LibraryActions.resetProgress(menu.mediaID)
    }
    MenuSeparator {}
    Menu {
        id: collections
        title: "Ajouter à une collection"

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
    MenuItem {
        text: "Corriger l'identification…"
        onTriggered: menu.page.openRematch()
    }
    MenuSeparator {}
    MenuItem {
        text: "Chercher une autre version…"
        onTriggered: menu.page.searchOtherRelease()
    }
    MenuSeparator {}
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
        onTriggered: menu.page.confirmDelete = true
    }
    MenuItem {
        text: "Copier le chemin du fichier"
        visible: menu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: menu.page.copyFilePath()
    }
    MenuItem {
        text: "Ouvrir sur IMDb"
        visible: menu.page.imdbAddress !== ""
        height: visible ? implicitHeight : 0
        onTriggered: menu.page.openIMDb()
    }
    MenuItem {
        text: "Ouvrir sur TMDB"
        visible: menu.page.tmdbAddress !== ""
        height: visible ? implicitHeight : 0
        onTriggered: menu.page.openTMDB()
    }
}
