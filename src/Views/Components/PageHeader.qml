import QtQuick
import Vimbo

// The header of a page: its title in the large title font, an optional subtitle 3 points below.
Column {
    property string title
    property string subtitle

    spacing: 3

    Text {
        text: parent.title
        textFormat: Text.PlainText
        font: Fonts.title
        color: Theme.primaryText
    }
    Text {
        visible: parent.subtitle !== ""
        text: parent.subtitle
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
}
