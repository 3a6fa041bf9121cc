pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimbo

// One menu of the menu bar (`ShellMenuBar`), drawn from the items `commands` publishes. Choosing an
// item runs it through `menus`; the shortcuts are the window's. Its entries are compact, so that
// the library's menu fits the window at its usual size; under the bar, it scrolls in a smaller
// window.
FittingMenu {
    id: menu

    required property MenuModel commands
    required property MenuCommands menus

    // The Basic style's menu keeps its 200-point default whatever its entries need: a title and its
    // shortcut ran into each other.
    width: 320

    Instantiator {
        model: menu.commands
        delegate: MenuItem {
            id: item

            required property string commandID
            required property string title
            required property string shortcut
            required property bool available
            required property bool separator

            enabled: available && !separator
            implicitHeight: separator ? 9 : 30
            text: title
            onTriggered: menu.menus.trigger(commandID)

            contentItem: Item {
                implicitWidth: label.implicitWidth + keys.implicitWidth + 36
                implicitHeight: item.separator ? 1 : label.implicitHeight

                Rectangle {
                    visible: item.separator
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.hairline
                }
                Text {
                    id: label
                    visible: !item.separator
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.title
                    textFormat: Text.PlainText
                    font: Fonts.system(13)
                    color: item.enabled ? Theme.primaryText : Theme.tertiaryText
                }
                Text {
                    id: keys
                    visible: !item.separator
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.shortcut
                    textFormat: Text.PlainText
                    font: Fonts.system(12)
                    color: item.highlighted ? Theme.primaryText : Theme.tertiaryText
                }
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
