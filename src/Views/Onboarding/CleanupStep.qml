pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// Whether Vimbo may send to the Trash what it downloaded and the user watched, after how long.
// The choice is written at once; "Continuer" only moves on.
Column {
    id: step

    property AppSettings settings: App.settings
    signal done

    spacing: 18

    CleanupStepModel {
        id: cleanup
        settings: step.settings
    }

    StepHeader {
        width: parent.width
        symbol: "sparkles"
        title: "Faire le ménage tout seul ?"
        subtitle: "Vimbo peut envoyer à la corbeille les films qu'il a téléchargés et que vous avez déjà regardés, passé un certain temps."
    }
    Column {
        width: parent.width
        spacing: 8

        Repeater {
            model: cleanup.rows
            delegate: CleanupChoice {
                required property var modelData
                width: step.width
                objectName: "cleanup" + modelData.days
                text: modelData.text
                tag: modelData.tag
                selected: modelData.selected
                onChoose: cleanup.choose(modelData.days)
            }
        }
    }
    Column {
        spacing: 4

        Repeater {
            model: [
                { symbol: "lock", text: "Vos propres fichiers ne sont jamais touchés" },
                { symbol: "checkmark.circle", text: "Seuls les films regardés jusqu'au bout" },
                { symbol: "heart", text: "Jamais vos favoris" },
                { symbol: "trash", text: "À la corbeille, jamais effacés" }
            ]
            delegate: Row {
                id: line
                required property var modelData
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: line.modelData.symbol
                    size: 11
                    color: Theme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.text
                    textFormat: Text.PlainText
                    font: Fonts.system(11)
                    color: Theme.tertiaryText
                }
            }
        }
    }
    StepButton {
        objectName: "cleanupContinue"
        width: parent.width
        label: "Continuer"
        onClicked: step.done()
    }
}
