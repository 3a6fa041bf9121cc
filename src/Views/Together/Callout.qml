import QtQuick
import Vimbo

// A one-line notice, a gold symbol beside its text on a faint gold ground; a text of several lines
// stays aligned with the top of its symbol.
Rectangle {
    id: callout

    property string symbol
    property string text

    implicitWidth: 520
    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.1)

    Row {
        id: row
        x: 12
        y: 12
        width: callout.width - 24
        spacing: 9

        SymbolIcon {
            id: glyph
            name: callout.symbol
            size: 15
            color: Theme.gold
        }
        Text {
            width: row.width - glyph.width - row.spacing
            text: callout.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.caption
            color: Theme.secondaryText
        }
    }
}
