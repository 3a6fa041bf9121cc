pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One group of the settings sidebar: its header, which folds and unfolds it, and its pages.
Column {
    id: group

    required property SettingsShell shell
    required property var modelData

    spacing: 4

    FocusButton {
        objectName: "groupHeader"
        width: group.width
        height: headerTitle.implicitHeight + 15
        text: group.modelData.title
        ringOutset: -2 // the sidebar's list clips
        onClicked: group.shell.toggleGroup(group.modelData.id)

        Text {
            id: headerTitle
            x: 14
            y: 12
            text: group.modelData.title
            textFormat: Text.PlainText
            font: Fonts.system(10.5, Font.DemiBold)
            color: Theme.tertiaryText
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: headerTitle.verticalCenter
            name: "chevron.down"
            size: 11
            color: Theme.tertiaryText
            rotation: group.modelData.folded ? -90 : 0

            Behavior on rotation {
                MotionAnimation { motion: Motion.smooth }
            }
        }
    }
    Item {
        width: group.width
        height: group.modelData.showsEntries ? entries.implicitHeight : 0
        clip: true
        opacity: group.modelData.showsEntries ? 1 : 0
        // Folded, its pages are out of the keyboard's way.
        visible: group.modelData.showsEntries || height > 0
        enabled: group.modelData.showsEntries

        Behavior on height {
            MotionAnimation { motion: Motion.smooth }
        }
        Behavior on opacity {
            MotionAnimation { motion: Motion.smooth }
        }

        Column {
            id: entries
            width: parent.width
            spacing: 4

            Repeater {
                model: group.modelData.pages
                delegate: FocusButton {
                    id: entry
                    required property var modelData
                    readonly property bool selected: entry.modelData.id === group.shell.page

                    objectName: "entry_" + entry.modelData.id
                    x: 8
                    width: entries.width - 16
                    height: entryLabel.implicitHeight + 14
                    text: entry.modelData.label
                    ringRadius: 8
                    ringOutset: -1 // the folding clips
                    onClicked: group.shell.select(entry.modelData.id)

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: entry.selected ? Theme.withOpacity(Theme.accentSoft, 0.22) : "transparent"
                    }

                    SymbolIcon {
                        id: entrySymbol
                        x: 10
                        width: 18
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.symbol
                        size: 14.5
                        color: entry.selected ? Theme.accent : Theme.secondaryText
                    }
                    Text {
                        id: entryLabel
                        anchors.left: entrySymbol.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font: Fonts.system(13, entry.selected ? Font.DemiBold : Font.Normal)
                        color: entry.selected ? Theme.primaryText : Theme.secondaryText
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
