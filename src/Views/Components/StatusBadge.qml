import QtQuick
import Vimbo

// A poster's status mark: a small bold symbol on a filled circle.
Rectangle {
    property string symbol
    property color glyph: "white"
    property color fill: Qt.rgba(0, 0, 0, 0.45)

    width: 20
    height: 20
    radius: 10
    color: fill

    SymbolIcon {
        anchors.centerIn: parent
        name: parent.symbol
        size: 11
        color: parent.glyph
    }
}
