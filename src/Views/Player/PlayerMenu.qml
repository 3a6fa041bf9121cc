import QtQuick
import QtQuick.Controls
import Vimbo

// The dark pull-down of the player's menus.
FittingMenu {
    padding: 5
    implicitWidth: 240

    background: Rectangle {
        implicitWidth: 240
        radius: 10
        color: Theme.withOpacity("#16161b", 0.96)
        border.width: 1
        border.color: Theme.withOpacity("white", 0.12)
    }

    delegate: PlayerMenuItem {}
}
