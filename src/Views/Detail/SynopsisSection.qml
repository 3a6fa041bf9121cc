import QtQuick
import Vimbo

// "Synopsis": the title's overview, selectable, at most 780 points wide; hidden without a text.
Column {
    id: section

    property string text

    objectName: "synopsis"
    visible: text.trim() !== ""
    spacing: 9

    SectionHeader {
        width: parent.width
        title: "Synopsis"
    }
    TextEdit {
        width: Math.min(parent.width, 780)
        text: section.text
        font: Fonts.system(14)
        color: Theme.secondaryText
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
        selectionColor: Theme.accent
    }
}
