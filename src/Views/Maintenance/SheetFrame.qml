import QtQuick
import QtQuick.Controls
import Vimbo

// The frame of the maintenance sheets: the title and its explanation, a thin line, the content,
// a second line and the footer.
Rectangle {
    id: frame

    property string title
    property string explanation
    property alias header: headerExtra.data
    default property alias content: contentArea.data
    property alias footer: footerArea.data

    implicitWidth: 760
    implicitHeight: 600
    color: Theme.canvasTop

    Column {
        id: top
        width: parent.width
        padding: 18
        spacing: 6

        Text {
            width: parent.width - 36
            text: frame.title
            textFormat: Text.PlainText
            font: Fonts.system(17, Font.DemiBold)
            color: Theme.primaryText
        }
        Text {
            width: parent.width - 36
            text: frame.explanation
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Item {
            id: headerExtra
            width: parent.width - 36
            height: childrenRect.height
        }
    }
    Rectangle {
        id: topLine
        anchors.top: top.bottom
        width: parent.width
        height: 1
        color: Theme.withOpacity(Theme.hairline, 0.3)
    }
    Item {
        id: contentArea
        anchors.top: topLine.bottom
        anchors.bottom: bottomLine.top
        width: parent.width
        clip: true
    }
    Rectangle {
        id: bottomLine
        anchors.bottom: footerArea.top
        width: parent.width
        height: 1
        color: Theme.withOpacity(Theme.hairline, 0.3)
    }
    Item {
        id: footerArea
        anchors.bottom: parent.bottom
        width: parent.width
        height: childrenRect.height
    }
}
