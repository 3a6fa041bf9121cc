import QtQuick
import Vimbo

// The green notice of a catalogue title that the library already holds: how many files, and the
// way to the library's own page of it.
Rectangle {
    id: notice

    property string sentence

    signal openRequested

    objectName: "ownedNotice"
    implicitHeight: Math.max(symbol.height, texts.implicitHeight, button.implicitHeight) + 24
    radius: 11
    color: Theme.withOpacity(Theme.fresh, 0.1)
    border.width: 1
    border.color: Theme.withOpacity(Theme.fresh, 0.3)

    SymbolIcon {
        id: symbol
        x: 12
        y: 12
        name: "checkmark.circle.fill"
        size: 17
        color: Theme.fresh
    }
    Column {
        id: texts
        x: symbol.x + symbol.width + 10
        y: 12
        width: button.x - 10 - x
        spacing: 3

        Text {
            width: parent.width
            text: "Vous possédez déjà ce titre"
            font: Fonts.system(13, Font.DemiBold)
            color: Theme.fresh
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: notice.sentence
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    SecondaryButtonStyle {
        id: button
        objectName: "openLibraryPage"
        x: notice.width - width - 12
        y: 12
        text: "Ouvrir la fiche"
        onClicked: notice.openRequested()
    }
}
