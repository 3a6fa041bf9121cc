import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vimbo

// The desktop's folder dialog for the film, series or root folder; a root without /Films and
// /Series can still serve as one of the two.
Item {
    id: folders

    required property AppSettings settings
    required property LibrarySettings model
    property string which
    property url refused

    function ask(kind) {
        which = kind
        dialog.open()
    }

    FolderDialog {
        id: dialog
        title: folders.which === "movies" ? "Choisir le dossier des films"
             : folders.which === "series" ? "Choisir le dossier des séries" : "Choisir le dossier de la médiathèque"
        acceptLabel: "Utiliser ce dossier"
        currentFolder: folders.which === "series" ? folders.settings.seriesFolderURL : folders.settings.moviesFolderURL
        onAccepted: {
            if (folders.which === "movies")
                folders.model.chooseMovies(selectedFolder)
            else if (folders.which === "series")
                folders.model.chooseSeries(selectedFolder)
            else if (!folders.model.chooseRoot(selectedFolder)) {
                folders.refused = selectedFolder
                notALibrary.open()
            }
        }
    }
    Dialog {
        id: notALibrary
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 440
        modal: true
        padding: 20
        background: Rectangle {
            radius: 14
            color: Theme.canvasTop
            border.color: Theme.hairline
        }
        contentItem: Column {
            spacing: 14
            Text {
                width: parent.width
                text: "Ce dossier ne contient pas /Films et /Series"
                font: Fonts.system(15, Font.DemiBold)
                color: Theme.primaryText
                wrapMode: Text.Wrap
            }
            Flow {
                width: parent.width
                spacing: 8
                SettingsButton {
                    text: "Utiliser pour les films"
                    onClicked: {
                        notALibrary.close()
                        folders.model.chooseMovies(folders.refused)
                    }
                }
                SettingsButton {
                    text: "Utiliser pour les séries"
                    onClicked: {
                        notALibrary.close()
                        folders.model.chooseSeries(folders.refused)
                    }
                }
                SettingsButton {
                    text: "Choisir un autre dossier"
                    onClicked: {
                        notALibrary.close()
                        dialog.open()
                    }
                }
                SettingsButton {
                    text: "Annuler"
                    onClicked: notALibrary.close()
                }
            }
        }
    }
}
