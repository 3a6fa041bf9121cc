import QtQuick
import QtQuick.Controls
import Vimbo

// "Mes critiques": the titles the user rated or commented, as cards, with a summary line, an order
// menu and a search of their own; a card opens its title.
Item {
    id: screen

    readonly property ReviewsModel model: section

    ReviewsModel {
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
        spacing: 14
        boundsBehavior: Flickable.StopAtBounds
        model: section.cards
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        header: Column {
            x: Theme.sectionPadding
            width: list.width - 2 * Theme.sectionPadding
            spacing: 12
            bottomPadding: 14

            PageHeader {
                objectName: "header"
                title: "Mes critiques"
                subtitle: section.summary
            }
            Row {
                spacing: 10

                SettingsPicker {
                    objectName: "orderMenu"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 190
                    model: section.orderLabels
                    currentIndex: section.order
                    onActivated: index => section.order = index
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(300, list.width - 2 * Theme.sectionPadding - 200)
                    height: field.implicitHeight + 12
                    radius: height / 2
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.hairline

                    Row {
                        x: 10
                        width: parent.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "magnifyingglass"
                            size: 11
                            color: Theme.tertiaryText
                        }
                        TextField {
                            id: field
                            objectName: "search"
                            width: parent.width - 17
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 0
                            background: null
                            placeholderText: "Chercher dans vos critiques"
                            placeholderTextColor: Theme.tertiaryText
                            color: Theme.primaryText
                            font: Fonts.system(12.5)
                            text: section.query
                            onTextEdited: section.query = text
                        }
                    }
                }
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 300
                visible: section.isEmpty
                symbol: "text.quote"
                title: section.emptyTitle
                message: section.emptyMessage
            }
        }

        delegate: ReviewCard {
            x: Theme.sectionPadding
            width: list.width - 2 * Theme.sectionPadding
            onOpened: id => section.open(id)
        }

        footer: Item {
            width: 1
            height: 80
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: section.isLoadingLibrary
    }
}
