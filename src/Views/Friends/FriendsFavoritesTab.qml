pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Ceux de mes amis": the friends' favourite titles, one row per friend; opening one closes the
// sheet so that its page shows.
Item {
    id: tab

    required property ProfileSheet sheet
    signal dismiss

    FavoriteTitles {
        id: tabTitles
        store: LibraryActions.store
        appState: LibraryActions.appState
    }
    ProfileHint {
        objectName: "hint"
        anchors.fill: parent
        visible: tab.sheet.friendsHint !== ""
        text: tab.sheet.friendsHint
    }
    ListView {
        objectName: "groups"
        anchors.fill: parent
        anchors.margins: 12
        visible: tab.sheet.friendsHint === ""
        clip: true
        spacing: 16
        model: tab.sheet.groups
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Column {
            id: group
            required property var modelData
            width: ListView.view.width
            spacing: 7

            Row {
                spacing: 6

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    source: group.modelData.avatarSource
                    fillMode: Image.PreserveAspectCrop
                    visible: status === Image.Ready
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "@" + group.modelData.handle
                    textFormat: Text.PlainText
                    font: Fonts.system(11.5, Font.DemiBold)
                    color: Theme.accentSoft
                }
            }
            ListView {
                width: parent.width
                height: 68 * 1.5 + 4 + 24
                orientation: ListView.Horizontal
                spacing: 9
                clip: true
                model: group.modelData.favorites

                delegate: FriendFavoriteTile {
                    required property var modelData
                    width: 68
                    favorite: modelData
                    titles: tabTitles
                    onOpened: tab.dismiss()
                }
            }
        }
    }
}
