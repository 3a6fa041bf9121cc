import QtQuick
import Vimbo

// The title block of a first-run step: its symbol, its title and a subtitle that wraps as it needs.
Column {
    id: header

    property string symbol
    property string title
    property string subtitle

    spacing: 8

    SymbolIcon {
        name: header.symbol
        size: 28
        color: Theme.accentSoft
    }
    Text {
        width: parent.width
        text: header.title
        textFormat: Text.PlainText
        font: Fonts.system(23, Font.DemiBold)
        color: Theme.primaryText
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "stepSubtitle"
        width: parent.width
        text: header.subtitle
        textFormat: Text.PlainText
        font: Fonts.system(12.5)
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
}
