pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The main window's left column: the sections, the library's own sections, the genre catalogue,
// the collections, and the footer with the profile, the settings and the last scan.
Item {
    id: sidebar

    signal settingsRequested

    SidebarModel {
        id: entries
        store: App.store
        appState: App.appState
        settings: App.settings
        downloads: App.downloads
        social: App.social
    }

    Component.onCompleted: entries.loadGenres()

    ListView {
        id: list
        objectName: "sidebarEntries"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.bottom: footer.top
        width: parent.width
        clip: true
        model: entries
        spacing: 2
        leftMargin: 9
        rightMargin: 9
        topMargin: 2
        bottomMargin: 12
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: entry

            required property int index
            required property string kind
            required property string title
            required property string symbol
            required property int badge
            required property bool selected
            required property bool dimmed
            required property string key
            required property string dropKey

            width: ListView.view.width - 18
            height: kind === "heading" ? heading.implicitHeight + 20 : 30

            Text {
                id: heading
                visible: entry.kind === "heading"
                x: 9
                y: 16
                text: entry.title.toUpperCase()
                textFormat: Text.PlainText
                font.family: Fonts.body.family
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
                color: Theme.tertiaryText
            }
            // Titles dragged from a poster onto the favourites or a collection.
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                radius: 8
                color: drop.isTargeted ? Theme.withOpacity(entry.dropKey === "favorites" ? Theme.accent : Theme.accentSoft, 0.22)
                                       : "transparent"
                Behavior on color {
                    ColorAnimation {
                        duration: Motion.drop.duration
                        easing: Motion.drop.easing
                    }
                }
            }
            MediaDropTarget {
                id: drop
                anchors.fill: parent
                enabled: entry.dropKey !== ""
                onMediaDropped: ids => entries.dropTitles(entry.dropKey, ids)
            }
            SidebarRow {
                visible: entry.kind !== "heading"
                anchors.fill: parent
                title: entry.title
                symbol: entry.symbol
                badge: entry.badge
                selected: entry.selected
                dimmed: entry.dimmed
                onClicked: entry.kind === "newCollection" ? creation.ask() : entries.activate(entry.index)

                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    enabled: entry.kind === "collection"
                    acceptedButtons: Qt.RightButton
                    onTapped: collectionMenu.popup()
                }
                FittingMenu {
                    id: collectionMenu
                    MenuItem {
                        text: "Renommer…"
                        onTriggered: renaming.ask(entry.key, entry.title)
                    }
                    MenuItem {
                        text: "Supprimer"
                        onTriggered: entries.deleteCollection(entry.key)
                    }
                }
            }
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width

        FriendsActivityPanel {
            objectName: "friendsActivity"
            width: parent.width
            activity: App.activity
            account: App.account
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.withOpacity(Theme.hairline, 0.35)
        }
        SidebarRow {
            objectName: "profileEntry"
            x: 9
            width: parent.width - 18
            title: entries.profileTitle
            symbol: "person.crop.circle"
            onClicked: entries.showProfile()
        }
        Item {
            width: 1
            height: 6
        }
        SidebarRow {
            x: 9
            width: parent.width - 18
            title: "Réglages"
            symbol: "gearshape"
            onClicked: sidebar.settingsRequested()
        }
        Item {
            objectName: "scanStatusLine"
            width: parent.width
            height: 9 + statusRow.height + 11

            Row {
                id: statusRow
                x: 13
                y: 9
                spacing: 6

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: beta.implicitWidth + 10
                    height: beta.implicitHeight + 3
                    radius: height / 2
                    color: Theme.accentSoft

                    Text {
                        id: beta
                        anchors.centerIn: parent
                        text: entries.betaLabel
                        textFormat: Text.PlainText
                        font: Fonts.system(9, Font.Bold)
                        color: Theme.canvasBottom
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entries.scanStatus
                    textFormat: Text.PlainText
                    font: Fonts.system(10)
                    color: Theme.tertiaryText
                }
            }
            HoverHandler {
                id: statusHover
            }
            ToolTip.visible: statusHover.hovered
            ToolTip.text: entries.folderSummary
            ToolTip.delay: 600
        }
    }

    CollectionNameDialog {
        id: creation
        title: "Nouvelle collection"
        message: "Regroupez vos films et séries par thème, saga ou envie."
        acceptTitle: "Créer"
        nameLength: entries.nameLength
        function ask() {
            name = ""
            open()
        }
        onAccepted: entries.createCollection(name)
    }
    CollectionNameDialog {
        id: renaming
        property string collectionID
        title: "Renommer la collection"
        acceptTitle: "Enregistrer"
        nameLength: entries.nameLength
        function ask(id, current) {
            collectionID = id
            name = current
            open()
        }
        onAccepted: entries.renameCollection(collectionID, name)
    }
}
