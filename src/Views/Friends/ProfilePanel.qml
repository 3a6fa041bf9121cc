import QtQuick
import QtQuick.Controls
import Vimbo

// "Mon profil": who the user is over a backdrop taken from a favourite, then three tabs: the own
// favourite titles, the friends' ones and the friend list. Opening it refreshes the profile;
// the close button, Escape (the sheet's) or opening a title closes it.
Item {
    id: panel

    readonly property ProfileSheet sheet: profileSheet
    readonly property ProfileHeader header: profileHeader
    readonly property var tabs: [
        { "key": "mine", "title": "Mes coups de cœur" },
        { "key": "friends", "title": "Ceux de mes amis" },
        { "key": "add", "title": "Amis" }
    ]

    function dismiss() {
        if (LibraryActions.appState)
            LibraryActions.appState.showsProfile = false
    }

    implicitWidth: 460
    implicitHeight: column.implicitHeight

    ProfileSheet {
        id: profileSheet
        social: LibraryActions.social
        store: LibraryActions.store
        appState: LibraryActions.appState
    }
    ProfileHeader {
        id: profileHeader
        social: LibraryActions.social
        account: LibraryActions.account
        store: LibraryActions.store
    }
    Component.onCompleted: profileHeader.open()

    Column {
        id: column
        width: parent.width

        Item {
            objectName: "header"
            width: parent.width
            height: identity.implicitHeight + 28
            clip: true

            Item {
                objectName: "backdrop"
                width: parent.width
                height: 108
                visible: profileHeader.backdrop.shown

                Image {
                    anchors.fill: parent
                    source: Artwork.backdropSource(profileHeader.backdrop.url)
                    fillMode: Image.PreserveAspectCrop
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: Theme.withOpacity("black", 0.35) }
                        GradientStop { position: 1; color: Theme.surface }
                    }
                }
            }
            ProfileIdentity {
                id: identity
                x: 14
                y: 14
                // The close button keeps the top-right corner: the counters end before it.
                width: parent.width - x - closeButton.width - 2 * closeButton.anchors.margins
                header: profileHeader
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.hairline
            opacity: 0.4
        }
        Item {
            width: parent.width
            height: picker.implicitHeight + 24

            SegmentedControl {
                id: picker
                objectName: "tabPicker"
                x: 12
                y: 12
                width: parent.width - 24
                names: panel.tabs.map(tab => tab.title)
                currentIndex: panel.tabs.findIndex(tab => tab.key === profileSheet.tab)
                onActivated: index => profileSheet.tab = panel.tabs[index].key
            }
        }
        Loader {
            id: content
            objectName: "tabContent"
            width: parent.width
            height: 360
            sourceComponent: profileSheet.tab === "friends" ? friendsTab
                : profileSheet.tab === "add" ? friendListTab : mineTab
            // A new tab comes in from the right while fading in.
            onLoaded: entrance.restart()

            ParallelAnimation {
                id: entrance
                NumberAnimation { target: content.item; property: "x"; from: 14; to: 0; duration: Motion.panel.duration; easing: Motion.panel.easing }
                NumberAnimation { target: content.item; property: "opacity"; from: 0; to: 1; duration: Motion.panel.duration; easing: Motion.panel.easing }
            }
        }
    }
    SymbolIcon {
        id: closeButton
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        name: "xmark.circle.fill"
        size: 15
        color: Theme.tertiaryText

        Item {
            anchors.fill: parent
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: panel.dismiss()
            }
        }
    }

    Component {
        id: mineTab

        Item {
            ProfileHint {
                objectName: "hint"
                anchors.fill: parent
                visible: profileSheet.mine.length === 0
                text: "Le cœur sur une fiche de film garde le titre ici, et sert à Vimbo pour vous en proposer d'autres du même esprit."
            }
            GridView {
                id: grid
                objectName: "mineGrid"
                anchors.fill: parent
                anchors.margins: 12
                visible: profileSheet.mine.length > 0
                clip: true
                // Columns between 74 and 90 points wide, 10 apart.
                cellWidth: width / Math.max(1, Math.floor((width + 10) / (74 + 10)))
                cellHeight: 111 + 5 + 26 + 12
                model: profileSheet.mine
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: Item {
                    id: cell
                    required property var modelData
                    width: grid.cellWidth
                    height: grid.cellHeight

                    PosterTile {
                        anchors.horizontalCenter: parent.horizontalCenter
                        url: cell.modelData.posterURL
                        symbol: cell.modelData.symbol
                        caption: cell.modelData.title
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: {
                            profileSheet.open(cell.modelData.mediaID)
                            panel.dismiss()
                        }
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        acceptedButtons: Qt.RightButton
                        onTapped: menu.popup()
                    }
                    FittingMenu {
                        id: menu
                        MenuItem {
                            text: "Retirer de mes coups de cœur"
                            onTriggered: profileSheet.unfavorite(cell.modelData.mediaID)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: friendsTab

        FriendsFavoritesTab {
            sheet: profileSheet
            onDismiss: panel.dismiss()
        }
    }
    Component {
        id: friendListTab

        FriendListTab {}
    }
}
