import QtQuick
import Vimbo

// A titled run of rows inside a card, with an optional footnote under it.
Column {
    id: section

    property string title
    property string footnote
    default property alias content: body.data

    width: parent ? parent.width : implicitWidth

    Text {
        visible: section.title !== ""
        x: 18
        width: section.width - 36
        topPadding: 18
        bottomPadding: 9
        text: section.title
        textFormat: Text.PlainText
        font: Fonts.cardTitle
        color: Theme.primaryText
        wrapMode: Text.WordWrap
    }
    Column {
        id: body
        width: section.width
    }
    Text {
        visible: section.footnote !== ""
        x: 18
        width: section.width - 36
        topPadding: 8
        bottomPadding: 4
        text: section.footnote
        textFormat: Text.PlainText
        font: Fonts.system(11)
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(font.pixelSize * 1.25) + 1.5
        color: Theme.tertiaryText
        wrapMode: Text.WordWrap
    }
}
