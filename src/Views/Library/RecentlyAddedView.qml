pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Récemment ajoutés": the whole library, newest first, in four age groups from "Aujourd'hui" to
// "Plus ancien", each a poster grid under its header; the time of the last scan under the title.
ScrollView {
    id: screen

    readonly property RecentlyAddedModel model: section

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    RecentlyAddedModel {
        id: section
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    Column {
        width: screen.availableWidth
        topPadding: Theme.chromeInset + 18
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
            message: "Ajoutez des fichiers dans /Films ou /Series : Vimbo les détectera automatiquement."
        }
        Repeater {
            model: section.libraryEmpty ? [] : section.groups

            delegate: Column {
                id: group

                required property var modelData

                objectName: "group"
                width: screen.availableWidth
                spacing: 14

                SectionHeader {
                    x: Theme.sectionPadding
                    width: parent.width - 2 * Theme.sectionPadding
                    title: group.modelData.title
                    subtitle: group.modelData.subtitle
                }
                // The page scrolls; each grid is as tall as its rows.
                PosterGrid {
                    width: parent.width
                    height: contentHeight
                    interactive: false
                    posterWidth: section.tileWidth
                    model: group.modelData.titles
                }
            }
        }
    }
}
