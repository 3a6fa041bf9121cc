pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// A segmented choice: one segment per name, the chosen one filled.
Rectangle {
    id: segments

    property var names: []
    property int currentIndex: -1
    signal activated(int index)

    implicitHeight: 28
    radius: 7
    color: Theme.surface
    border.color: Theme.hairline

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: segments.names
            delegate: Rectangle {
                id: segment
                required property int index
                required property string modelData
                readonly property bool chosen: index === segments.currentIndex

                width: parent.width / Math.max(1, segments.names.length)
                height: parent.height
                radius: 5
                color: chosen ? Theme.surfaceStrong : "transparent"

                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    font: Fonts.system(12, segment.chosen ? Font.DemiBold : Font.Normal)
                    color: segment.chosen ? Theme.primaryText : Theme.secondaryText
                }
                TapHandler {
                    onTapped: segments.activated(segment.index)
                }
            }
        }
    }
}
