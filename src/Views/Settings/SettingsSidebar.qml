pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The settings window's sidebar: the search field, then each group the search keeps with its
// header and its pages.
Item {
    id: sidebar

    required property SettingsShell shell

    Rectangle {
        anchors.fill: parent
        color: Theme.withOpacity(Theme.canvasTop, 0.55)
    }

    Column {
        anchors.fill: parent

        Item {
            id: searchArea
            width: parent.width
            height: search.height + 24

            SettingsSearchField {
                id: search
                x: 12
                y: 12
                width: parent.width - 24
                shell: sidebar.shell
            }
        }
        Flickable {
            width: parent.width
            height: parent.height - searchArea.height
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: list
                width: parent.width
                topPadding: 10
                bottomPadding: 10
                spacing: 4

                Repeater {
                    model: sidebar.shell.groups
                    delegate: SettingsSidebarGroup {
                        width: list.width
                        shell: sidebar.shell
                    }
                }
                Text {
                    objectName: "noResult"
                    visible: sidebar.shell.noResult
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    text: "Aucun réglage ne correspond."
                    font: Fonts.system(11.5)
                    color: Theme.tertiaryText
                }
            }
        }
    }
}
