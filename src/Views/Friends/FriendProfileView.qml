pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// A friend's page: picture, names and count line, then the friend's favourite titles. Both are
// reloaded each time the page shows.
Item {
    id: screen

    property string handle
    readonly property FriendProfilePage page: profilePage

    FriendProfilePage {
        id: profilePage
        social: LibraryActions.social
        handle: screen.handle
    }
    FavoriteTitles {
        id: pageTitles
        store: LibraryActions.store
        appState: LibraryActions.appState
    }
    Component.onCompleted: profilePage.reload()
    onVisibleChanged: if (visible)
        profilePage.reload()

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            width: flick.width
            topPadding: Theme.chromeInset + 18
            spacing: 22

            Row {
                x: 34
                width: parent.width - 68
                spacing: 16

                Rectangle {
                    objectName: "portrait"
                    width: 68
                    height: 68
                    radius: 34
                    color: Theme.surfaceStrong
                    border.color: Theme.hairline

                    Image {
                        id: picture
                        objectName: "picture"
                        anchors.fill: parent
                        anchors.margins: 1
                        source: profilePage.avatarSource
                        fillMode: Image.PreserveAspectCrop
                        visible: status === Image.Ready
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !picture.visible
                        text: profilePage.initial
                        textFormat: Text.PlainText
                        font: Fonts.system(26, Font.DemiBold)
                        color: Theme.secondaryText
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 68 - 16
                    spacing: 4

                    Row {
                        spacing: 7
                        width: parent.width

                        Text {
                            objectName: "name"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 7 : 0))
                            text: profilePage.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Fonts.title
                            color: Theme.primaryText
                        }
                        OwnerBadge {
                            id: badge
                            objectName: "ownerBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: profilePage.owner
                        }
                    }
                    Text {
                        text: "@" + screen.handle
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.accentSoft
                    }
                    Text {
                        objectName: "countLine"
                        text: profilePage.countLine
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                }
            }
            Column {
                objectName: "favorites"
                width: parent.width
                visible: profilePage.favorites.length > 0
                spacing: 12

                Text {
                    x: 34
                    text: "Ses coups de cœur"
                    font: Fonts.section
                    color: Theme.primaryText
                }
                ViewportGrid {
                    objectName: "grid"
                    x: 34
                    width: parent.width - 68
                    flickable: flick
                    // Columns of at least 132 points (with 16 between them): a wider window gets
                    // more columns, never wider tiles.
                    cellWidth: width / Math.max(1, Math.floor((width + 16) / (132 + 16)))
                    cellHeight: 122 * 1.5 + 4 + 32 + 18
                    model: profilePage.favorites
                    delegate: FriendFavoriteTile {
                        required property var modelData
                        width: 122
                        favorite: modelData
                        titles: pageTitles
                    }
                }
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 220
                visible: profilePage.favorites.length === 0
                symbol: "heart"
                title: "Rien à montrer"
                message: profilePage.emptyMessage
            }
            Item {
                width: 1
                height: 60
            }
        }
    }
}
