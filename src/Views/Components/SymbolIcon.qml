import QtQuick
import Vimbo

// A named symbol ("star.fill") drawn with the symbol font at `size` points.
Text {
    property string name
    property real size: 13

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font: Symbols.font(size)
    color: Theme.primaryText
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
