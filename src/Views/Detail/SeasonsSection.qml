import QtQuick
import QtQuick.Controls
import Vimbo

// "Épisodes" of a series page: the watched count, the season menu (from two seasons on), the mark
// menu, and one row per file of the shown season. A row is built once it comes near the visible
// part of the page, so a long season costs nothing below the fold.
Column {
    id: section

    required property TitlePage page

    spacing: 14

    SeasonsBlock {
        id: block
        page: section.page
        store: LibraryActions.store
    }

    Item {
        x: Theme.sectionPadding
        width: section.width - 2 * Theme.sectionPadding
        height: Math.max(header.implicitHeight, menus.height)

        SectionHeader {
            id: header
            objectName: "episodesHeader"
            anchors.left: parent.left
            anchors.right: menus.left
            anchors.rightMargin: 12
            title: "Épisodes"
            subtitle: block.watchedLine
        }
        Row {
            id: menus
            anchors.right: parent.right
            spacing: 8

            FilterMenu {
                objectName: "seasonMenu"
                visible: block.showsSeasonMenu
                text: block.seasonLabel
                items: block.seasonEntries
                onChosen: index => block.chooseEntry(index)
            }
            FocusButton {
                id: markButton
                objectName: "markMenu"
                implicitWidth: markLabel.implicitWidth + 20
                implicitHeight: markLabel.implicitHeight + 12
                ringRadius: 9 + ringOutset
                text: "Marquer comme vu ou non vu"
                ToolTip.visible: hovered
                ToolTip.text: text
                ToolTip.delay: 600
                onClicked: markMenu.popup(markButton, 0, markButton.height + 4)

                GlassPanel {
                    anchors.fill: parent
                    radius: 9
                }
                SymbolIcon {
                    id: markLabel
                    anchors.centerIn: parent
                    name: "checklist"
                    size: 12
                    color: Theme.secondaryText
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                FittingMenu {
                    id: markMenu

                    MenuItem {
                        text: "Marquer la saison comme vue"
                        onTriggered: block.setSeasonWatched(true)
                    }
                    MenuItem {
                        text: "Marquer la saison comme non vue"
                        onTriggered: block.setSeasonWatched(false)
                    }
                    MenuSeparator {}
                    MenuItem {
                        text: "Marquer la série comme vue"
                        onTriggered: block.setSeriesWatched(true)
                    }
                    MenuItem {
                        text: "Marquer la série comme non vue"
                        onTriggered: block.setSeriesWatched(false)
                    }
                }
            }
        }
    }

    Column {
        id: list
        objectName: "episodeList"
        x: Theme.sectionPadding
        width: section.width - 2 * Theme.sectionPadding
        spacing: 8

        Repeater {
            model: block.episodes

            delegate: LazySlot {
                id: slot

                required property string fileID

                width: list.width
                // The room of a row without overview until it is built.
                placeholderHeight: 104
                sourceComponent: EpisodeRow {
                    mediaID: block.mediaID
                    fileID: slot.fileID
                    inView: slot.inView
                }
            }
        }
    }
}
