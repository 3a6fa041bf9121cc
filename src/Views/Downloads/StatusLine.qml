pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One line of status items ("text", "tone", "fixedDigits"), a dot between consecutive items.
Row {
    id: root

    property var items: []

    function toneColor(tone) {
        switch (tone) {
        case "secondary": return Theme.secondaryText
        case "fresh": return Theme.fresh
        case "gold": return Theme.gold
        case "accent": return Theme.accentSoft
        default: return Theme.tertiaryText
        }
    }

    spacing: 8

    Repeater {
        model: root.items

        Row {
            id: item

            required property var modelData
            required property int index

            spacing: 8

            Dot {
                anchors.verticalCenter: parent.verticalCenter
                visible: item.index > 0
            }
            Text {
                text: item.modelData.text
                textFormat: Text.PlainText
                font: Fonts.caption
                color: root.toneColor(item.modelData.tone)
            }
        }
    }
}
