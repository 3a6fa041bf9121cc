pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Amis": under which handle the others find the user, adding a friend by handle, and the friends,
// pinned links first; a row opens the friend's page. The social state is refreshed on each showing.
// Signed out, a callout says up front that friends come with an account.
Item {
    id: screen

    readonly property FriendsPage page: friendsPage

    FriendsPage {
        id: friendsPage
        social: LibraryActions.social
        appState: LibraryActions.appState
        account: LibraryActions.account
    }
    HandleField {
        id: handleField
        social: LibraryActions.social
    }
    Component.onCompleted: friendsPage.refresh()
    // Back from a friend's page, the list is refreshed again.
    onVisibleChanged: if (visible)
        friendsPage.refresh()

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
            spacing: 14

            Column {
                x: 34
                width: parent.width - 68
                spacing: 3

                Text {
                    text: "Amis"
                    font: Fonts.title
                    color: Theme.primaryText
                }
                Row {
                    objectName: "youAre"
                    visible: friendsPage.ownHandle !== ""
                    spacing: 0

                    Text {
                        text: "Vous êtes "
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                    Text {
                        text: "@" + friendsPage.ownHandle
                        textFormat: Text.PlainText
                        font: Fonts.system(11.5, Font.DemiBold)
                        color: Theme.accentSoft
                    }
                }
            }
            Callout {
                objectName: "signInCallout"
                x: 34
                width: Math.min(620, column.width - 68)
                visible: !friendsPage.isSignedIn
                symbol: "person.crop.circle.badge.exclamationmark"
                text: "Connectez‑vous à votre compte Vimbo pour ajouter des amis et retrouver les vôtres. C'est le compte qui vous relie à eux."
            }
            Row {
                objectName: "addRow"
                x: 34
                visible: friendsPage.isSignedIn
                spacing: 9

                HandleInput {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(260, column.width - 68 - addButton.width - 9)
                    field: handleField
                }
                SecondaryButtonStyle {
                    id: addButton
                    objectName: "addButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ajouter"
                    enabled: handleField.canAdd
                    onClicked: handleField.add()
                }
            }
            Row {
                objectName: "errorLine"
                x: 34
                width: parent.width - 68
                visible: LibraryActions.social !== null && LibraryActions.social.lastError !== ""
                spacing: 5

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle"
                    size: 12
                    color: Theme.gold
                }
                Text {
                    width: parent.width - 17
                    text: LibraryActions.social ? LibraryActions.social.lastError : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Fonts.caption
                    color: Theme.gold
                }
            }
            EmptyStateView {
                objectName: "emptyState"
                width: parent.width
                height: 240
                visible: friendsPage.isSignedIn && friendsPage.friends.length === 0
                symbol: "person.2"
                title: "Personne pour l'instant"
                message: "Demandez son @ à quelqu'un qui utilise Vimbo, et ajoutez‑le ci‑dessus."
            }
            Repeater {
                model: friendsPage.friends

                FriendRow {
                    required property var modelData
                    x: 34
                    width: column.width - 68
                    person: modelData
                    onOpen: friendsPage.open(modelData.handle)
                    onRemove: friendsPage.remove(modelData.userID)
                }
            }
            Item {
                width: 1
                height: 80
            }
        }
    }
}
