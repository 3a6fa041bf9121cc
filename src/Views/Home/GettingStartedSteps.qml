pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Trois étapes pour démarrer": three cards sharing the row's width, each done or offering the
// button that leads where it is done.
Column {
    id: block

    required property FirstRunModel model

    spacing: 12

    Text {
        text: "Trois étapes pour démarrer"
        font: Fonts.section
        color: Theme.primaryText
    }
    Row {
        id: cards
        width: block.width
        spacing: 12

        readonly property real cardHeight: Math.max(first.implicitHeight, second.implicitHeight, third.implicitHeight)

        StepCard {
            id: first
            width: (cards.width - 24) / 3
            height: cards.cardHeight
            step: block.model.steps[0]
            onTriggered: block.model.runStep(1)
        }
        StepCard {
            id: second
            width: (cards.width - 24) / 3
            height: cards.cardHeight
            step: block.model.steps[1]
            onTriggered: block.model.runStep(2)
        }
        StepCard {
            id: third
            width: (cards.width - 24) / 3
            height: cards.cardHeight
            step: block.model.steps[2]
            onTriggered: block.model.runStep(3)
        }
    }
}
