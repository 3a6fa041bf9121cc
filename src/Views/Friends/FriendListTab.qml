pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Amis" of the profile sheet: adding a friend by handle, the last social failure, and the friends
// with a remove button on every link that is not pinned. Signed out, a callout says up front that
// friends come with an account.
Item {
    id: tab

    FriendsPage {
        id: friends
        social: LibraryActions.social
        appState: LibraryActions.appState
        account: LibraryActions.account
    }
    HandleField {
        id: handleField
        social: LibraryActions.social
    }
    Column {
        anchors.fill: parent

        Item {
            visible: !friends.isSignedIn
            width: parent.width
            height: signInCallout.height + 24

            Callout {
                id: signInCallout
                objectName: "signInCallout"
                x: 12
                y: 12
                width: parent.width - 24
                symbol: "person.crop.circle.badge.exclamationmark"
                text: "Connectez‑vous à votre compte Vimbo pour ajouter des amis et retrouver les vôtres. C'est le compte qui vous relie à eux."
            }
        }
        Row {
            visible: friends.isSignedIn
            x: 12
            topPadding: 12
            bottomPadding: 12
            spacing: 7

            HandleInput {
                anchors.verticalCenter: parent.verticalCenter
                width: tab.width - 24 - addButton.width - 7
                field: handleField
                fontSize: 12
                leading: 9
                verticalPadding: 6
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
        Text {
            id: failure
            objectName: "failureLine"
            x: 12
            width: parent.width - 24
            visible: text !== ""
            bottomPadding: 6
            text: LibraryActions.social ? LibraryActions.social.lastError : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.caption
            color: Theme.gold
        }
        ListView {
            objectName: "friendList"
            width: parent.width
            height: parent.height - y
            leftMargin: 12
            rightMargin: 12
            bottomMargin: 12
            clip: true
            spacing: 6
            model: friends.friends
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Rectangle {
                id: row
                required property var modelData
                width: ListView.view.width - 24
                height: line.implicitHeight + 14
                radius: 8
                color: Theme.withOpacity(Theme.surface, 0.5)

                Row {
                    id: line
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 9

                    Text {
                        id: handleText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "@" + row.modelData.handle
                        textFormat: Text.PlainText
                        font: Fonts.system(12.5)
                        color: Theme.primaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, line.width - handleText.width - 20 - 2 * line.spacing)
                        visible: row.modelData.displayName !== ""
                        text: row.modelData.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Fonts.system(10.5)
                        color: Theme.tertiaryText
                    }
                }
                SymbolIcon {
                    objectName: "pinnedSeal"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.pinned
                    name: "checkmark.seal.fill"
                    size: 10
                    color: Theme.accentSoft
                    ToolTip.visible: sealHover.hovered
                    ToolTip.text: "Fait partie de Vimbo — ce lien ne se retire pas"
                    ToolTip.delay: 600

                    HoverHandler {
                        id: sealHover
                    }
                }
                SymbolIcon {
                    objectName: "removeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.modelData.pinned
                    name: "minus.circle"
                    size: 11
                    color: Theme.tertiaryText

                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: friends.remove(row.modelData.userID)
                        }
                    }
                }
            }
        }
    }
}
