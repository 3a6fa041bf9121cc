import QtQuick
import QtQuick.Controls
import Vimbo

// A settings stepper: minus and plus around nothing (the row's label shows the value).
Row {
    id: stepper

    property int value
    property int from
    property int to
    signal moved(int value)

    spacing: 6

    Repeater {
        model: [{ symbol: "minus", step: -1 }, { symbol: "plus", step: 1 }]
        delegate: Rectangle {
            id: step
            required property var modelData
            readonly property bool possible: step.modelData.step < 0 ? stepper.value > stepper.from
                                                                      : stepper.value < stepper.to
            width: 26
            height: 22
            radius: 6
            color: tap.pressed ? Theme.surfaceStrong : Theme.surface
            border.color: Theme.hairline
            opacity: possible ? 1 : 0.4

            SymbolIcon {
                anchors.centerIn: parent
                name: step.modelData.symbol
                size: 14
                color: Theme.primaryText
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                id: tap
                enabled: step.possible
                onTapped: stepper.moved(stepper.value + step.modelData.step)
            }
        }
    }
}
