pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Téléchargements inachevés": library files that hold no video, by folder; the checked ones go
// to the Trash. A file a download still writes cannot be checked.
SheetFrame {
    id: view

    required property LibraryStore store
    property DownloadEngine downloads: null
    readonly property IncompleteFilesSheet model: sheet
    signal dismissed

    title: "Téléchargements inachevés"
    explanation: "Ces fichiers portent un nom de film et occupent leur taille entière sur le disque, mais ne contiennent aucune vidéo. Ils viennent de téléchargements arrêtés avant la fin. Vimbo ne supprime rien de lui‑même."

    IncompleteFilesSheet {
        id: sheet
        store: view.store
        downloads: view.downloads
    }
    Component.onCompleted: sheet.start()

    SheetProgress {
        visible: sheet.isExamining
        text: "Vérification des fichiers…"
    }
    ScrollView {
        anchors.fill: parent
        visible: !sheet.isExamining && sheet.hasFiles
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        contentWidth: availableWidth

        Column {
            x: 16
            y: 16
            width: parent.width - 32
            bottomPadding: 32
            spacing: 6

            Repeater {
                model: sheet.folders
                delegate: IncompleteFolderCard {
                    required property var modelData
                    width: parent.width
                    folder: modelData
                    checked: sheet.checked
                    onToggled: (path, checked) => sheet.setChecked(path, checked)
                    onCheckFolder: sheet.checkFolder(modelData.dossier)
                    onReveal: path => sheet.reveal(path)
                }
            }
        }
    }
    EmptyStateView {
        anchors.fill: parent
        visible: !sheet.isExamining && !sheet.hasFiles
        symbol: "checkmark.seal"
        title: "Tout est lisible"
        message: "Chaque fichier de la médiathèque contient bien une vidéo."
    }

    footer: TrashFooter {
        checkAllTitle: "Tout cocher"
        canCheckAll: sheet.canCheckAll
        summary: sheet.checkedSummary
        onCheckAll: sheet.checkAll()
        onTrash: sheet.trashChecked()
        onClose: view.dismissed()
    }
}
