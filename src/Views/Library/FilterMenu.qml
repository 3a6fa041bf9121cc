pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// A pull-down menu of the filter bar: a glass label (optional symbol, text, chevron), tinted while its
// filter is active, over a menu of an optional "all" entry, a divider and `items`
// ({ text, checked }); the checked entry carries a check mark. Tab reaches it; Space or Return
// opens it, as a click does.
FocusButton {
    id: root

    property string symbol
    property bool active: false
    property string allText
    property var items: []

    signal chosen(int index) // -1 for the "all" entry

    implicitWidth: label.implicitWidth + 22
    implicitHeight: label.implicitHeight + 12
    opacity: enabled ? 1 : 0.45
    ringRadius: 9 + ringOutset
    onClicked: menu.popup(root, 0, root.height + 4)

    GlassPanel {
        anchors.fill: parent
        radius: 9
        tint: root.active ? Theme.accent : "transparent"
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6

        readonly property color tone: root.active ? Theme.accentSoft : Theme.secondaryText

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol !== ""
            name: root.symbol
            size: 11
            color: label.tone
        }
        Text {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: Fonts.caption
            color: label.tone
            maximumLineCount: 1
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 9
            color: label.tone
            opacity: 0.6
        }
    }

    // An entry with room for the check mark before its text, so that every text lines up.
    component Entry: MenuItem {
        id: entry
        property bool marked: false
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                opacity: entry.marked ? 1 : 0
                name: "checkmark"
                size: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: Theme.primaryText
            }
        }
    }

    FittingMenu {
        id: menu
        objectName: "menu"

        // The window's dark palette, also where the menu opens outside the main window.
        palette.base: Theme.canvasTop
        palette.window: Theme.canvasTop
        palette.windowText: Theme.primaryText
        palette.text: Theme.primaryText
        palette.light: Theme.withOpacity(Theme.accent, 0.35)
        palette.highlight: Theme.withOpacity(Theme.accent, 0.35)
        palette.highlightedText: Theme.primaryText
        palette.mid: Theme.hairline
        palette.dark: Theme.hairline

        Entry {
            visible: root.allText !== ""
            // Out of the arrow keys' way too, not only out of sight.
            enabled: root.allText !== ""
            height: visible ? implicitHeight : 0
            text: root.allText
            onTriggered: root.chosen(-1)
        }
        MenuSeparator {
            visible: root.allText !== ""
            height: visible ? implicitHeight : 0
        }
        // One entry per place, kept while the list only changes its check mark: a choice changes
        // it, and an entry rebuilt under the key that chose it would leave the menu open.
        Instantiator {
            model: root.items.length
            delegate: Entry {
                required property int index
                text: root.items[index]?.text ?? ""
                marked: root.items[index]?.checked ?? false
                onTriggered: root.chosen(index)
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
