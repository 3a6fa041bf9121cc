pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// A segmented choice: one segment per name (or per symbol when `symbols` is given), the chosen one
// filled. Tab reaches it; the arrow keys choose the segment beside.
Rectangle {
    id: segments

    property var names: []
    property var symbols: []
    property int currentIndex: -1
    property string toolTip
    signal activated(int index)

    readonly property int segmentCount: Math.max(names.length, symbols.length)

    implicitHeight: 28
    radius: 7
    color: Theme.surface
    border.color: Theme.hairline
    ToolTip.visible: toolTip !== "" && hover.hovered
    ToolTip.text: toolTip
    ToolTip.delay: 600
    activeFocusOnTab: true
    Keys.onLeftPressed: if (currentIndex > 0)
        activated(currentIndex - 1)
    Keys.onRightPressed: if (currentIndex < segmentCount - 1)
        activated(currentIndex + 1)
    Accessible.role: Accessible.PageTabList

    FocusRing {
        radius: segments.radius + outset
    }

    HoverHandler {
        id: hover
    }

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: segments.segmentCount
            delegate: Rectangle {
                id: segment
                required property int index
                readonly property bool chosen: index === segments.currentIndex

                width: parent.width / Math.max(1, segments.segmentCount)
                height: parent.height
                radius: 5
                color: chosen ? Theme.surfaceStrong : "transparent"

                Text {
                    anchors.centerIn: parent
                    visible: segments.symbols.length === 0
                    text: segments.names[segment.index] ?? ""
                    textFormat: Text.PlainText
                    font: Fonts.system(12, segment.chosen ? Font.DemiBold : Font.Normal)
                    color: segment.chosen ? Theme.primaryText : Theme.secondaryText
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: segments.symbols.length > 0
                    name: segments.symbols[segment.index] ?? ""
                    size: 15
                    color: segment.chosen ? Theme.primaryText : Theme.secondaryText
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: segments.activated(segment.index)
                }
            }
        }
    }
}
