import QtQuick
import Vimbo

// A notice card of the picker: a symbol, a title and an explanation, on a faint tint; whatever it
// holds besides goes under the explanation.
Rectangle {
    id: notice

    property color tint
    property string symbol
    property color symbolColor
    property string title
    property string detail
    default property alias extra: texts.data

    implicitHeight: row.implicitHeight + 20
    radius: 9
    color: Theme.withOpacity(tint, 0.1)

    Row {
        id: row
        x: 10
        y: 10
        width: notice.width - 20
        spacing: 9

        SymbolIcon {
            name: notice.symbol
            size: 13
            color: notice.symbolColor
        }
        Column {
            id: texts
            width: row.width - 22
            spacing: 3

            Text {
                width: parent.width
                text: notice.title
                textFormat: Text.PlainText
                font: Fonts.system(12, Font.DemiBold)
                color: Theme.primaryText
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: notice.detail
                textFormat: Text.PlainText
                font: Fonts.system(10.5)
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }
}
