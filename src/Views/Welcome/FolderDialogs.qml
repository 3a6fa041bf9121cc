import QtQuick
import QtQuick.Dialogs
import Vimbo

// The desktop's folder dialog for the root, film or series folder; what is chosen goes to the
// picker, which decides.
Item {
    id: dialogs

    required property FolderPicker picker
    property string which

    // Qt's own dialog opens again where it was left (in the films' folder, for the series) whatever
    // it is told: each question gets a dialog of its own.
    function ask(kind) {
        which = kind
        asking.active = false
        asking.active = true
        asking.item.currentFolder = kind === "movies" ? picker.moviesStart : kind === "series" ? picker.seriesStart
                                                                                               : picker.rootStart
        asking.item.open()
    }

    DialogPathBar {
        id: pathBar
    }
    Loader {
        id: asking
        active: false
        sourceComponent: dialog
    }
    Component {
        id: dialog

        FolderDialog {
            objectName: "folderDialog"
            // The window the dialogs' item is in, also when it entered one after being made.
            parentWindow: dialogs.Window.window
            title: dialogs.picker.dialogTitle(dialogs.which)
            acceptLabel: "Utiliser ce dossier"
            onVisibleChanged: if (visible)
                pathBar.tint(Theme.canvasTop)
            // Qt's own dialog accepts only a folder picked in its list: opened into a folder that
            // has no subfolder (films beside one another), "Utiliser ce dossier" would do nothing.
            onCurrentFolderChanged: selectedFolder = currentFolder
            onAccepted: {
                if (dialogs.which === "movies")
                    dialogs.picker.chooseMovies(selectedFolder)
                else if (dialogs.which === "series")
                    dialogs.picker.chooseSeries(selectedFolder)
                else
                    dialogs.picker.chooseRoot(selectedFolder)
            }
        }
    }
}
