import QtQuick
import Vimbo

// One getting-started step: its number (a check once done), title and explanation, then "Fait" or
// the button that leads where the step is done, with the step's page to read beside it.
Rectangle {
    id: card

    property var step: ({})

    readonly property bool done: step.done === true

    signal triggered

    implicitHeight: 14 + content.implicitHeight + 6 + foot.height + 14
    radius: 12
    color: Theme.withOpacity(Theme.surface, 0.55)
    border.width: 1
    border.color: done ? Theme.withOpacity(Theme.fresh, 0.25) : Theme.hairline

    Column {
        id: content
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8

        Row {
            spacing: 7
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: card.done ? Theme.withOpacity(Theme.fresh, 0.22) : Theme.withOpacity(Theme.accent, 0.18)

                SymbolIcon {
                    anchors.centerIn: parent
                    visible: card.done
                    name: "checkmark"
                    size: 10
                    color: Theme.fresh
                }
                Text {
                    anchors.centerIn: parent
                    visible: !card.done
                    text: card.step.number !== undefined ? card.step.number : ""
                    textFormat: Text.PlainText
                    font: Fonts.system(11, Font.Bold)
                    color: Theme.accent
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.step.title || ""
                textFormat: Text.PlainText
                font: Fonts.system(13, Font.DemiBold)
                color: Theme.primaryText
            }
        }
        Text {
            width: parent.width
            text: card.step.explanation || ""
            textFormat: Text.PlainText
            font: Fonts.system(11.5)
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
    }

    // At the bottom of the card, whatever the height the row gives it.
    Item {
        id: foot
        x: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: card.width - 28
        height: card.done ? doneLabel.implicitHeight : action.implicitHeight

        Text {
            id: doneLabel
            objectName: "done"
            visible: card.done
            topPadding: 5
            bottomPadding: 5
            text: "Fait"
            font: Fonts.system(11.5, Font.Medium)
            color: Theme.fresh
        }
        SecondaryButtonStyle {
            id: action
            objectName: "action"
            visible: !card.done
            text: card.step.buttonTitle || ""
            onClicked: card.triggered()
        }
        LinkButton {
            objectName: "link"
            anchors.left: action.right
            anchors.leftMargin: 10
            anchors.verticalCenter: action.verticalCenter
            visible: !card.done && (card.step.link || "") !== ""
            text: "Obtenir une clé"
            url: card.step.link || ""
            font: Fonts.system(11.5, Font.Medium)
        }
    }
}
