import QtQuick
import QtQuick.Controls
import Vimbo

// A settings menu: the chosen entry in a rounded field, the entries in a dark popup.
ComboBox {
    id: control

    implicitHeight: 28
    font: Fonts.system(12.5)
    leftPadding: 10
    rightPadding: 26

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primaryText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: SymbolIcon {
        x: control.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.down"
        size: 13
        color: Theme.secondaryText
    }
    background: Rectangle {
        radius: 7
        color: control.hovered ? Theme.surfaceStrong : Theme.surface
        border.color: Theme.hairline

        FocusRing {
            target: control
            radius: 7 + outset
        }
    }
    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: control.width
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: control.textRole ? modelData[control.textRole] : modelData
            textFormat: Text.PlainText
            font: control.font
            color: Theme.primaryText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: parent.highlighted ? Theme.withOpacity(Theme.accent, 0.35) : "transparent"
            radius: 5
        }
    }
    popup.background: Rectangle {
        radius: 8
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
}
