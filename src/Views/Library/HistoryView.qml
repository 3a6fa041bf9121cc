import QtQuick
import QtQuick.Controls
import Vimbo

// "Historique": the latest viewing events, newest first, each opening its title; "Effacer
// l'historique" erases them all after a confirmation (positions and watched marks stay).
Item {
    id: screen

    readonly property HistoryModel model: section

    HistoryModel {
        id: section
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
    }

    ListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        visible: !section.isLoadingLibrary
        topMargin: Theme.chromeInset + 18
        bottomMargin: 100
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: section.rows
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        header: Column {
            width: list.width
            spacing: 16
            bottomPadding: 16

            Item {
                x: Theme.sectionPadding
                width: parent.width - 2 * Theme.sectionPadding
                height: Math.max(heading.implicitHeight, clearButton.implicitHeight)

                PageHeader {
                    id: heading
                    objectName: "header"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Historique"
                    subtitle: section.countLine
                }
                SecondaryButtonStyle {
                    id: clearButton
                    objectName: "clearHistory"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !section.isEmpty
                    text: "Effacer l'historique"
                    foreground: "#ff6b6b"
                    onClicked: confirmation.open()
                }
            }
            EmptyStateView {
                objectName: "emptyState"
                x: Theme.sectionPadding
                width: parent.width - 2 * Theme.sectionPadding
                height: 340
                visible: section.isEmpty
                symbol: "clock.arrow.circlepath"
                title: "Aucun visionnage"
                message: "Vos lectures apparaîtront ici avec la date et la position atteinte."
            }
        }

        delegate: Column {
            id: entry

            required property string mediaID
            required property string title
            required property string posterURL
            required property string eventLabel
            required property string episode
            required property string playedAt
            required property string position
            required property real fraction

            x: Theme.sectionPadding
            width: list.width - 2 * Theme.sectionPadding

            HistoryRow {
                width: parent.width
                mediaID: entry.mediaID
                title: entry.title
                posterURL: entry.posterURL
                eventLabel: entry.eventLabel
                episode: entry.episode
                playedAt: entry.playedAt
                position: entry.position
                fraction: entry.fraction
                onOpened: id => section.open(id)
            }
            Rectangle {
                x: 96
                width: parent.width - 96
                height: 1
                color: Theme.hairline
            }
        }
    }

    SettingsConfirmation {
        id: confirmation
        objectName: "clearConfirmation"
        title: "Effacer tout l'historique ?"
        message: "Les positions de lecture et les marquages « vu » sont conservés."
        actionTitle: "Effacer"
        onConfirmed: section.clear()
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
