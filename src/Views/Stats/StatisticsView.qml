pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Statistiques": figures of the library and of the user's viewing, recomputed as the library
// changes; a rated title opens its page.
ScrollView {
    id: page

    property LibraryStore store: LibraryActions.store
    readonly property StatisticsPage model: statistics

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    function tint(name) {
        switch (name) {
        case "accent": return Theme.accent
        case "accentSoft": return Theme.accentSoft
        case "blue": return "#0a84ff"
        case "teal": return "#40c8e0"
        case "fresh": return Theme.fresh
        case "gold": return Theme.gold
        }
        return Theme.secondaryText
    }

    StatisticsPage {
        id: statistics
        store: page.store
    }

    Column {
        id: sections
        visible: !statistics.isLoadingLibrary
        x: Theme.sectionPadding
        width: page.availableWidth - 2 * Theme.sectionPadding
        topPadding: Theme.chromeInset + 18
        bottomPadding: 100
        spacing: 26

        PageHeader {
            title: "Statistiques"
            subtitle: "Un aperçu de votre médiathèque et de vos habitudes"
        }
        Grid {
            id: grid
            objectName: "tiles"
            // As many columns of 200 to 320 points as fit, 16 apart.
            readonly property int count: Math.max(1, Math.floor((sections.width + 16) / 216))
            readonly property real cell: Math.min(320, (sections.width - 16 * (count - 1)) / count)
            anchors.horizontalCenter: parent.horizontalCenter
            columns: count
            spacing: 16

            // Made once per tile: a figure that changes rebinds its tile instead of remaking all eight.
            Repeater {
                model: statistics.tiles.length
                delegate: StatTile {
                    required property int index
                    readonly property var figure: statistics.tiles[index]
                    width: grid.cell
                    title: figure.title
                    value: figure.value
                    symbol: figure.symbol
                    tint: page.tint(figure.tint)
                }
            }
        }
        StatsPanel {
            width: parent.width
            visible: statistics.genreBars.length > 0
            title: "Genres dominants"
            Repeater {
                model: statistics.genreBars
                delegate: BarRow {
                    required property var modelData
                    width: parent.width
                    label: modelData.label
                    value: modelData.value
                    fraction: modelData.fraction
                    tint: Theme.accent
                }
            }
        }
        StatsPanel {
            width: parent.width
            visible: statistics.decadeBars.length > 0
            title: "Répartition par décennie"
            Repeater {
                model: statistics.decadeBars
                delegate: BarRow {
                    required property var modelData
                    width: parent.width
                    label: modelData.label
                    value: modelData.value
                    fraction: modelData.fraction
                    tint: page.tint("blue")
                }
            }
        }
        StatsPanel {
            width: parent.width
            visible: statistics.topRated.length > 0
            title: "Vos meilleures notes"
            Repeater {
                model: statistics.topRated
                delegate: RatedRow {
                    required property var modelData
                    width: parent.width
                    title: modelData.title
                    posterURL: modelData.posterURL
                    symbol: modelData.symbol
                    rating: modelData.rating
                    onOpened: LibraryActions.open(modelData.mediaID)
                }
            }
        }
        MetadataHealthPanel {
            width: parent.width
            store: page.store
        }
    }

    // On the view, not its content: the face stays in the middle of the page.
    LibraryLoadingFace {
        objectName: "libraryLoading"
        parent: page
        anchors.fill: parent
        visible: statistics.isLoadingLibrary
    }
}
