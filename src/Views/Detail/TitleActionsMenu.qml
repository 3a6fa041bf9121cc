import QtQuick
import QtQuick.Controls
import Vimbo

// The entries of the title hero's "…" menu, top to bottom; the watched, collection and file entries
// follow the title as it stands when the menu opens.
FittingMenu {
    id: titleMenu

    required property TitlePage page
    readonly property string mediaID: page.mediaID
    property mediaMenu entries

    onAboutToShow: {
        entries = LibraryActions.menu(mediaID);
        // The submenu is there only while the account has collections.
        const placed = titleMenu.menuAt(3) === collections;
        if (entries.collectionIDs.length > 0 && !placed)
            titleMenu.insertMenu(3, collections);
        else if (entries.collectionIDs.length === 0 && placed)
            titleMenu.takeMenu(3);
    }

    PlainMenuItem {
        text: titleMenu.entries.watchedTitle
        onTriggered: LibraryActions.toggleWatched(titleMenu.mediaID)
    }
    MenuItem {
        text: "Réinitialiser la progression"
        // Nothing to reset on a title never played.
        visible: titleMenu.entries.showsReset
        enabled: titleMenu.entries.showsReset
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.resetProgress(titleMenu.mediaID)
    }
    MenuSeparator {}
    FittingMenu {
        id: collections
        title: "Ajouter à une collection"

        Instantiator {
            model: titleMenu.entries.collectionIDs.length
            delegate: PlainMenuItem {
                required property int index

                text: titleMenu.entries.collectionNames[index]
                onTriggered: LibraryActions.addToCollection(titleMenu.mediaID, titleMenu.entries.collectionIDs[index])
            }
            onObjectAdded: (index, object) => collections.insertItem(index, object)
            onObjectRemoved: (index, object) => collections.removeItem(object)
        }
    }
    MenuItem {
        text: "Actualiser les métadonnées"
        onTriggered: LibraryActions.refreshMetadata(titleMenu.mediaID)
    }
    MenuItem {
        text: "Corriger l'identification…"
        onTriggered: titleMenu.page.openRematch()
    }
    MenuSeparator {}
    MenuItem {
        text: "Chercher une autre version…"
        onTriggered: titleMenu.page.searchOtherRelease()
    }
    MenuSeparator {}
    MenuItem {
        text: "Afficher dans le gestionnaire de fichiers"
        visible: titleMenu.entries.hasPrimaryFile
        enabled: titleMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: LibraryActions.reveal(titleMenu.mediaID)
    }
    MenuItem {
        text: "Supprimer de mon disque…"
        visible: titleMenu.entries.hasPrimaryFile
        enabled: titleMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: titleMenu.page.confirmDelete = true
    }
    MenuItem {
        text: "Copier le chemin du fichier"
        visible: titleMenu.entries.hasPrimaryFile
        enabled: titleMenu.entries.hasPrimaryFile
        height: visible ? implicitHeight : 0
        onTriggered: titleMenu.page.copyFilePath()
    }
    MenuItem {
        text: "Ouvrir sur IMDb"
        visible: titleMenu.page.imdbAddress !== ""
        enabled: titleMenu.page.imdbAddress !== ""
        height: visible ? implicitHeight : 0
        onTriggered: titleMenu.page.openIMDb()
    }
    MenuItem {
        text: "Ouvrir sur TMDB"
        visible: titleMenu.page.tmdbAddress !== ""
        enabled: titleMenu.page.tmdbAddress !== ""
        height: visible ? implicitHeight : 0
        onTriggered: titleMenu.page.openTMDB()
    }
}
