pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Doublons": each work present more than once, the file to keep first and never checked.
SheetFrame {
    id: view

    required property LibraryStore store
    property var container: null
    readonly property DuplicatesSheet model: sheet
    signal dismissed

    title: "Doublons"
    explanation: "Une même œuvre présente plusieurs fois. Le meilleur fichier — résolution, piste française, taille — est proposé en premier et jamais coché."

    DuplicatesSheet {
        id: sheet
        store: view.store
        container: view.container
    }
    Component.onCompleted: sheet.start()

    SheetProgress {
        visible: sheet.isScanning
        text: "Analyse en cours…"
    }
    ScrollView {
        anchors.fill: parent
        visible: !sheet.isScanning && sheet.groups.length > 0
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        contentWidth: availableWidth

        Column {
            x: 16
            y: 16
            width: parent.width - 32
            bottomPadding: 32
            spacing: 10

            Repeater {
                model: sheet.groups
                delegate: DuplicateGroupCard {
                    required property var modelData
                    width: parent.width
                    group: modelData
                    selected: sheet.selected
                    onToggled: (path, checked) => sheet.setChecked(path, checked)
                }
            }
        }
    }
    EmptyStateView {
        anchors.fill: parent
        visible: !sheet.isScanning && sheet.groups.length === 0
        symbol: "checkmark.seal"
        title: "Aucun doublon"
        message: "Chaque œuvre n'est présente qu'une fois sur le disque."
    }

    footer: TrashFooter {
        checkAllTitle: "Tout cocher sauf le meilleur"
        canCheckAll: sheet.canSelectAll
        summary: sheet.selectionSummary
        onCheckAll: sheet.selectAllButBest()
        onTrash: sheet.trashSelected()
        onClose: view.dismissed()
    }
}
