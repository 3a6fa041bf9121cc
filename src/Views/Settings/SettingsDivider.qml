import QtQuick
import Vimbo

// The thin line between two rows, from where row texts start to the card's trailing edge.
Item {
    width: parent ? parent.width : 0
    height: 1

    Rectangle {
        x: 18
        width: parent.width - 18
        height: 1
        color: Theme.hairline
    }
}
