pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "EN CE MOMENT": which friends watch what right now, at the top of the sidebar's footer. Takes no
// room while signed out or while no friend watches anything. Names and titles are other accounts'
// words: drawn as plain text, never as markup.
Item {
    id: panel

    property alias activity: feed.activity
    property alias account: feed.account

    implicitHeight: feed.shown ? content.implicitHeight + 16 : 0
    visible: feed.shown

    FriendsActivityModel {
        id: feed
    }
    Column {
        id: content
        y: 8
        width: parent.width
        spacing: 7

        Text {
            x: 10
            width: parent.width - 20
            text: "EN CE MOMENT"
            font: Fonts.system(10, Font.DemiBold)
            color: Theme.tertiaryText
        }
        Repeater {
            model: feed.rows

            Row {
                id: entry

                required property var modelData

                objectName: "activityRow"
                x: 10
                width: content.width - 20
                spacing: 8

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.fresh
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: entry.width - 6 - entry.spacing

                    Text {
                        objectName: "activityName"
                        width: parent.width
                        text: entry.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Fonts.system(11, Font.Medium)
                        color: Theme.secondaryText
                    }
                    Text {
                        objectName: "activityTitle"
                        visible: entry.modelData.title !== ""
                        width: parent.width
                        text: entry.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Fonts.system(10)
                        color: Theme.tertiaryText
                    }
                }
            }
        }
    }
}
