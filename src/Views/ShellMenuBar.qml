pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The main window's menu bar: a title per menu of `menus`, which open under it as the desktops
// open theirs (`MenuBarState`): by a click, by the pointer moving along the bar while one is open,
// by F10 or Alt and a title's first letter, and by Left and Right from one menu to the next. A
// click on the bar never closes its menu by itself: the title clicked decides.
Control {
    id: bar

    property list<FittingMenu> menus

    // Shows the menu the state has open, under its title, and closes the others.
    function follow() {
        for (let index = 0; index < menus.length; ++index) {
            if (index !== barState.openIndex && menus[index].visible)
                menus[index].close()
        }
        const menu = barState.openIndex >= 0 ? menus[barState.openIndex] : null
        const title = titles.itemAt(barState.openIndex)
        if (!menu || !title)
            return
        menu.x = title.x
        menu.y = bar.height
        if (!menu.visible)
            menu.open()
        if (!barState.byKeyboard || !menu.chooseFirst())
            menu.currentIndex = -1
    }

    function titlesOf(list) {
        let found = []
        for (let index = 0; index < list.length; ++index)
            found.push(list[index].title)
        return found
    }

    Component.onCompleted: {
        for (let index = 0; index < menus.length; ++index) {
            const menu = menus[index]
            const at = index
            menu.parent = bar
            menu.topMargin = Qt.binding(() => bar.height)
            menu.closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            menu.hasNeighbours = true
            // A menu closing as the window goes finds the state gone.
            menu.closed.connect(() => barState && barState.closed(at))
            menu.sideways.connect(step => barState.step(step))
        }
    }

    MenuBarState {
        id: barState
        titles: bar.titlesOf(bar.menus)
        onOpenChanged: bar.follow()
    }

    Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        enabled: bar.visible
        onActivated: barState.openByKey(0)
    }

    background: Rectangle {
        implicitHeight: 40
        color: bar.palette.button
    }

    contentItem: Row {
        Repeater {
            id: titles
            model: bar.menus.length
            delegate: AbstractButton {
                id: title

                required property int index
                readonly property string mnemonic: barState.mnemonic(text)

                objectName: "menuTitle"
                text: bar.menus[index].title
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                height: bar.availableHeight
                padding: 6
                leftPadding: 12
                rightPadding: 16
                Accessible.role: Accessible.MenuItem
                Accessible.name: text
                onClicked: barState.click(index)
                onHoveredChanged: if (hovered)
                    barState.hover(index)

                contentItem: Text {
                    text: title.text
                    textFormat: Text.PlainText
                    font: title.font
                    color: bar.palette.buttonText
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: title.down || title.hovered || barState.openIndex === title.index ? bar.palette.mid
                                                                                         : "transparent"
                }

                Shortcut {
                    sequence: title.mnemonic
                    context: Qt.WindowShortcut
                    enabled: bar.visible && title.mnemonic !== ""
                    onActivated: barState.openByKey(title.index)
                }
            }
        }
    }
}
