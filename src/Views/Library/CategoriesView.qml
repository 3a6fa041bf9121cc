import QtQuick
import Vimbo

// Every TMDB genre, films and series together, as coloured tiles with posters of the library's
// titles of that genre; a tile opens the genre's catalogue. Asks for the genres when shown without.
Item {
    id: screen

    GenreOverviewModel {
        id: overview
        store: LibraryActions.store
        appState: LibraryActions.appState
    }

    onVisibleChanged: if (visible) overview.shown()
    Component.onCompleted: overview.shown()

    GridView {
        id: grid
        objectName: "grid"

        readonly property real available: Math.max(0, width - 2 * Theme.sectionPadding)
        readonly property int columns: PosterLayout.adaptiveCount(available, 190, 16)
        readonly property real columnWidth: PosterLayout.adaptiveWidth(available, 190, 260, 16)
        // The tiles are centred when the widest columns leave room.
        readonly property real inset: Theme.sectionPadding
                                      + Math.max(0, (available - columns * columnWidth - (columns - 1) * 16) / 2)

        anchors.fill: parent
        topMargin: Theme.chromeInset + 18
        bottomMargin: 100
        leftMargin: inset
        rightMargin: inset - 16
        cellWidth: columnWidth + 16
        cellHeight: 112 + 16
        boundsBehavior: Flickable.StopAtBounds
        model: overview

        header: Column {
            x: Theme.sectionPadding - grid.inset
            width: grid.width - 2 * Theme.sectionPadding
            spacing: 3
            bottomPadding: 18

            Text {
                text: "Catégories"
                font: Fonts.title
                color: Theme.primaryText
            }
            Text {
                objectName: "summary"
                width: parent.width
                text: overview.summary
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
                wrapMode: Text.WordWrap
            }
        }

        footer: EmptyStateView {
            objectName: "emptyState"
            x: Theme.sectionPadding - grid.inset
            width: grid.width - 2 * Theme.sectionPadding
            height: overview.count === 0 ? Math.max(320, grid.height - 160) : 0
            visible: overview.count === 0
            symbol: "square.grid.2x2"
            title: "Catégories indisponibles"
            message: "Vimbo les récupère auprès de TMDB. Vérifiez votre clé dans Réglages › Métadonnées, puis revenez."
        }

        delegate: CategoryTile {
            required property int index
            width: grid.columnWidth
            onClicked: overview.select(index)
        }
    }
}
