import QtQuick
import Vimbo

// The controls above a library grid: viewing state, genre, decade and order menus, the reset
// button while a filter is active, and the poster size at the far end. Every choice goes to the
// navigation state or the settings through `FilterBarModel`.
Item {
    id: bar

    property var availableGenres: []
    property var availableDecades: []

    implicitHeight: row.implicitHeight

    FilterBarModel {
        id: filters
        appState: LibraryActions.appState
        settings: LibraryActions.settings
        availableGenres: bar.availableGenres
        availableDecades: bar.availableDecades
    }

    Row {
        id: row
        spacing: 10

        SegmentedControl {
            objectName: "watchedSegments"
            anchors.verticalCenter: parent.verticalCenter
            width: 320
            names: filters.watchedNames
            currentIndex: filters.watchedIndex
            onActivated: index => filters.watchedIndex = index
        }
        FilterMenu {
            objectName: "genreMenu"
            anchors.verticalCenter: parent.verticalCenter
            enabled: filters.genreEnabled
            symbol: "theatermasks"
            text: filters.genreLabel
            active: filters.genreActive
            allText: "Tous les genres"
            items: filters.genreItems
            onChosen: index => filters.chooseGenre(index)
        }
        FilterMenu {
            objectName: "decadeMenu"
            anchors.verticalCenter: parent.verticalCenter
            enabled: filters.decadeEnabled
            symbol: "calendar"
            text: filters.decadeLabel
            active: filters.decadeActive
            allText: "Toutes les décennies"
            items: filters.decadeItems
            onChosen: index => filters.chooseDecade(index)
        }
        FilterMenu {
            objectName: "sortMenu"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up.arrow.down"
            text: filters.sortLabel
            items: filters.sortItems
            onChosen: index => filters.chooseSort(index)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: resetRow.visible ? resetRow.implicitWidth : 0
            height: resetRow.implicitHeight

            Row {
                id: resetRow
                objectName: "resetButton"
                spacing: 5
                opacity: filters.hasActiveFilters ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    MotionAnimation { motion: Motion.smooth }
                }

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "xmark.circle.fill"
                    size: 13
                    color: Theme.accentSoft
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Réinitialiser"
                    font: Fonts.caption
                    color: Theme.accentSoft
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: filters.resetFilters()
                }
            }
        }
    }
    SegmentedControl {
        objectName: "densitySegments"
        anchors.right: parent.right
        anchors.verticalCenter: row.verticalCenter
        width: 116
        symbols: filters.densitySymbols
        toolTip: "Taille des jaquettes"
        currentIndex: filters.densityIndex
        onActivated: index => filters.densityIndex = index
    }
}
