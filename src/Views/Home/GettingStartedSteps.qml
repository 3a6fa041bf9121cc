pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Trois étapes pour démarrer" (four while the TMDB key is wanted): cards sharing the row's width
// and the tallest one's height, each done or offering the button that leads where it is done.
Column {
    id: block

    required property FirstRunModel model

    spacing: 12

    Text {
        text: block.model.stepsHeading
        textFormat: Text.PlainText
        font: Fonts.section
        color: Theme.primaryText
    }
    Row {
        id: cards
        width: block.width
        spacing: 12

        readonly property real cardWidth: (width - spacing * (cardList.count - 1)) / Math.max(1, cardList.count)
        readonly property real cardHeight: {
            let tallest = 0
            for (let index = 0; index < cardList.count; ++index) {
                const card = cardList.itemAt(index)
                if (card)
                    tallest = Math.max(tallest, card.implicitHeight)
            }
            return tallest
        }

        Repeater {
            id: cardList
            model: block.model.steps

            StepCard {
                required property var modelData

                width: cards.cardWidth
                height: cards.cardHeight
                step: modelData
                onTriggered: block.model.runStep(modelData.number)
            }
        }
    }
}
