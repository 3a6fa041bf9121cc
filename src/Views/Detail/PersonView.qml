import QtQuick
import QtQuick.Controls
import Vimbo

// A person's page: the round portrait, the name given at opening, the summary line and the
// biography, then the acting roles in two grids, the titles the library holds first. Tiles are
// built as they come near the visible part.
Item {
    id: root

    property int personID
    property string name

    PersonPage {
        id: person
        store: LibraryActions.store
        appState: LibraryActions.appState
        personID: root.personID
    }

    onVisibleChanged: {
        if (visible)
            person.appeared();
    }
    Component.onCompleted: {
        if (visible)
            person.appeared();
    }

    Flickable {
        id: scroll
        objectName: "personScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        Column {
            id: column
            width: scroll.width
            topPadding: Theme.chromeInset + 18
            spacing: 22

            readonly property real padded: width - 2 * Theme.sectionPadding

            Row {
                x: Theme.sectionPadding
                width: column.padded
                spacing: 18

                Item {
                    width: 108
                    height: 108

                    CastPortrait {
                        anchors.fill: parent
                        url: person.photo
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.hairline
                    }
                }
                Column {
                    width: parent.width - 108 - 18
                    spacing: 7

                    Text {
                        objectName: "personName"
                        width: parent.width
                        text: root.name
                        textFormat: Text.PlainText
                        font: Fonts.title
                        color: Theme.primaryText
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "summary"
                        width: parent.width
                        text: person.subtitle
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "biography"
                        width: Math.min(parent.width, 720)
                        visible: text !== ""
                        text: person.biography
                        textFormat: Text.PlainText
                        font: Fonts.system(12.5)
                        color: Theme.secondaryText
                        lineHeightMode: Text.FixedHeight
                        lineHeight: fontInfo.pixelSize * 1.25 + 3
                        wrapMode: Text.Wrap
                        maximumLineCount: 5
                        elide: Text.ElideRight
                    }
                }
            }
            Row {
                objectName: "loadingRow"
                x: Theme.sectionPadding
                visible: person.isLoading
                spacing: 9

                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Chargement de la filmographie…"
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
            RoleGrid {
                objectName: "ownedSection"
                x: Theme.sectionPadding
                width: column.padded
                page: person
                visible: !person.isLoading && person.owned.count > 0
                title: "Dans votre médiathèque"
                roles: person.owned
            }
            RoleGrid {
                objectName: "othersSection"
                x: Theme.sectionPadding
                width: column.padded
                page: person
                visible: !person.isLoading && person.others.count > 0
                title: person.othersTitle
                roles: person.others
            }
            EmptyStateView {
                objectName: "emptyState"
                x: Theme.sectionPadding
                width: column.padded
                height: 240
                visible: person.showsEmptyState
                symbol: "person.crop.circle.badge.questionmark"
                title: "Aucun rôle trouvé"
                message: "TMDB ne rend rien pour cette personne."
            }
            Item {
                width: 1
                height: 90
            }
        }
    }

    // A section of the page: its title over a grid of role tiles.
    component RoleGrid: Column {
        id: section

        property string title
        property RoleFilter roles
        property PersonPage page

        readonly property int columns: PosterLayout.adaptiveCount(width, 128, 16)
        readonly property real tileWidth: PosterLayout.adaptiveWidth(width, 128, 168, 16)

        spacing: 12

        SectionHeader {
            width: parent.width
            title: section.title
        }
        Grid {
            columns: section.columns
            columnSpacing: 16
            rowSpacing: 18

            Repeater {
                model: section.roles

                delegate: LazySlot {
                    id: slot

                    required property string roleID
                    required property string title
                    required property string detail
                    required property string posterURL
                    required property string symbol
                    required property bool inLibrary

                    width: section.tileWidth
                    placeholderHeight: 192 + 7 + 40
                    sourceComponent: RoleTile {
                        roleID: slot.roleID
                        title: slot.title
                        detail: slot.detail
                        posterURL: slot.posterURL
                        symbol: slot.symbol
                        inLibrary: slot.inLibrary
                        onClicked: section.page.open(slot.roleID)
                    }
                }
            }
        }
    }
}
