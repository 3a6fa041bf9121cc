pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Récemment ajoutés": the whole library, newest first, in four age groups from "Aujourd'hui" to
// "Plus ancien", each a poster grid under its header; the time of the last scan under the title.
// The page scrolls as a whole and each grid makes cards only for the rows in its view.
Flickable {
    id: screen

    readonly property RecentlyAddedModel model: section

    contentWidth: width
    contentHeight: page.y + page.implicitHeight + 90
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AlwaysOn
    }

    RecentlyAddedModel {
        id: section
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    Column {
        id: page

        visible: !section.isLoadingLibrary
        y: Theme.chromeInset + 18
        width: screen.width
        spacing: 20

        PageHeader {
            objectName: "header"
            x: Theme.sectionPadding
            width: parent.width - 2 * Theme.sectionPadding
            title: "Récemment ajoutés"
            subtitle: section.subtitle
        }
        EmptyStateView {
            objectName: "emptyState"
            x: Theme.sectionPadding
            width: parent.width - 2 * Theme.sectionPadding
            height: 340
            visible: section.libraryEmpty
            symbol: "clock.badge.checkmark"
            title: "Rien de neuf"
            message: "Ajoutez des fichiers dans /Films ou /Series : Vimbo les détectera automatiquement."
        }
        Repeater {
            model: section.groups

            delegate: PosterSection {
                required property var modelData

                objectName: "group"
                width: screen.width
                flickable: screen
                title: modelData.title
                subtitle: modelData.subtitle
                posters: modelData.titles
                posterWidth: section.tileWidth
            }
        }
    }

    // On the view, not its content: the face stays in the middle of the screen.
    LibraryLoadingFace {
        objectName: "libraryLoading"
        parent: screen
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
