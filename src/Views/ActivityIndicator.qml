import QtQuick
import Vimbo

// The pill of the floating chrome while the library scans or refreshes its metadata.
Item {
    id: pill

    required property LibraryActivity activity

    visible: activity.busy
    implicitWidth: activity.busy ? content.implicitWidth + 20 : 0
    implicitHeight: content.implicitHeight + 10

    GlassPanel {
        anchors.fill: parent
        radius: 9
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 7

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
        }
        Text {
            objectName: "activityText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.activity.text
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.secondaryText
        }
    }
}
