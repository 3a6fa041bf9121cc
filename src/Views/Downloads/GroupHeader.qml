import QtQuick
import Vimbo

// The title of a list of the downloads screen, its count in a capsule, and a detail on the right.
Item {
    id: header

    property string title
    property int count
    property string detail
    property real topPadding: 0

    implicitHeight: topPadding + titleText.implicitHeight + 2

    Row {
        y: header.topPadding
        spacing: 9

        Text {
            id: titleText
            text: header.title
            textFormat: Text.PlainText
            font: Fonts.system(15, Font.DemiBold)
            color: Theme.primaryText
        }
        Rectangle {
            anchors.verticalCenter: titleText.verticalCenter
            width: countText.implicitWidth + 14
            height: countText.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.10)
            Text {
                id: countText
                anchors.centerIn: parent
                text: header.count
                textFormat: Text.PlainText
                font: Fonts.system(11, Font.Medium)
                color: Theme.secondaryText
            }
        }
    }
    Text {
        anchors.right: parent.right
        y: header.topPadding + titleText.baselineOffset - baselineOffset
        text: header.detail
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.tertiaryText
    }
}
