import QtQuick
import QtQuick.Controls

// A menu entry whose text is drawn as plain text, laid out as Qt's own entry: that one reads its
// text as markup, so a name from outside (a collection's) would not show as written.
MenuItem {
    id: control

    contentItem: Text {
        leftPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        rightPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.palette.windowText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
