pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "État de la médiathèque": what the records and the disk say about each other, and the renames
// that can still be undone. Nothing is deleted from here.
SheetFrame {
    id: view

    required property LibraryStore store
    property DownloadEngine downloads: null
    property var container: null
    readonly property LibraryHealthSheet model: sheet
    property int tab: 0
    signal dismissed

    implicitWidth: 820
    implicitHeight: 620
    title: "État de la médiathèque"
    explanation: "Ce que Vimbo peut mesurer sur vos fichiers. Rien n'est supprimé sans vous."
    header: SegmentedControl {
        objectName: "tabs"
        y: 6
        width: 260
        names: ["Anomalies", "Renommages"]
        currentIndex: view.tab
        onActivated: index => view.tab = index
    }

    LibraryHealthSheet {
        id: sheet
        store: view.store
        downloads: view.downloads
        container: view.container
    }
    Component.onCompleted: sheet.start()

    SheetProgress {
        visible: sheet.isExamining
        text: "Examen des fichiers…"
    }
    ScrollView {
        anchors.fill: parent
        visible: !sheet.isExamining
        contentWidth: availableWidth

        Column {
            x: 18
            y: 16
            width: parent.width - 36
            bottomPadding: 32
            spacing: 12

            EmptyStateView {
                width: parent.width
                height: 320
                visible: view.tab === 0 && sheet.cards.length === 0
                symbol: "checkmark.seal"
                title: "Rien à signaler"
                message: "Chaque fichier contient une vidéo, chaque vidéo de vos dossiers est dans un titre, aucune œuvre n'est en double, et chaque fiche ne désigne qu'une œuvre."
            }
            Repeater {
                model: view.tab === 0 ? sheet.cards : []
                delegate: HealthCard {
                    required property var modelData
                    width: parent.width
                    card: modelData
                    onReveal: path => sheet.reveal(path)
                }
            }
            EmptyStateView {
                width: parent.width
                height: 320
                visible: view.tab === 1 && sheet.renames.length === 0
                symbol: "arrow.uturn.backward"
                title: "Aucun renommage à défaire"
                message: "Vimbo consigne ici chaque fichier qu'il renomme, pour que vous puissiez revenir dessus."
            }
            RenamesCard {
                width: parent.width
                visible: view.tab === 1 && sheet.renames.length > 0
                title: sheet.renamesTitle
                renames: sheet.renames
                onUndo: id => sheet.undo(id)
            }
        }
    }

    footer: Item {
        width: view.width
        height: 64

        SecondaryButtonStyle {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Réexaminer"
            enabled: !sheet.isExamining
            opacity: enabled ? 1 : 0.45
            onClicked: sheet.reexamine()
        }
        PrimaryButtonStyle {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Fermer"
            tint: "white"
            foreground: "black"
            onClicked: view.dismissed()
        }
    }
}
