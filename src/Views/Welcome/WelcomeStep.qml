pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// What the program offers: the title block with the beta badge, five features, and "Commencer"
// only when a continue action is given.
Column {
    id: step

    // Run by "Commencer"; none shows no button.
    property var continueAction: null

    readonly property var features: [
        { symbol: "square.grid.3x2.fill", title: "Vos films, comme au cinéma", tint: Theme.accentSoft,
          detail: "Vimbo lit les fichiers que vous avez déjà et va chercher les affiches, les synopsis, les castings. Il ne déplace rien, n'efface rien." },
        { symbol: "infinity", title: "Catalogue infini", tint: Theme.fresh,
          detail: "Cherchez n'importe quel film ou série : Vimbo interroge une dizaine de sources et vous le rapporte, sans quitter l'application." },
        { symbol: "person.2.fill", title: "Regarder à deux", tint: Theme.gold,
          detail: "Même film, même seconde, chacun chez soi. Vous mettez en pause, l'écran d'en face s'arrête aussi." },
        { symbol: "arrow.down.circle.fill", title: "Télécharger à deux", tint: Theme.accent,
          detail: "Donnez‑vous rendez‑vous : vos deux Vimbo lancent le même film à la même heure et se partagent les morceaux. Plus rapide, et prêts ensemble." },
        { symbol: "heart.text.square.fill", title: "Il apprend ce que vous aimez", tint: Theme.accentSoft,
          detail: "Un cœur, un pouce vers le bas, une note — et les propositions ressemblent à votre étagère plutôt qu'au palmarès de la semaine." }
    ]

    spacing: 22

    Column {
        width: parent.width
        spacing: 8

        Row {
            spacing: 9
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "film.stack"
                size: 30
                color: Theme.accentSoft
            }
            BetaBadge {
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            text: "Bienvenue dans Vimbo"
            font: Fonts.system(27, Font.DemiBold)
            color: Theme.primaryText
        }
        Text {
            width: parent.width
            text: "Votre médiathèque de films et de séries, sur votre ordinateur — et deux ou trois choses qu'aucune autre ne fait."
            font: Fonts.system(13)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    Column {
        width: parent.width
        spacing: 13

        Repeater {
            model: step.features
            delegate: Row {
                id: feature
                required property var modelData
                width: step.width
                spacing: 13

                Rectangle {
                    width: 24
                    height: 24
                    radius: 7
                    color: Theme.withOpacity(feature.modelData.tint, 0.14)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: feature.modelData.symbol
                        size: 15
                        color: feature.modelData.tint
                    }
                }
                Column {
                    width: parent.width - 24 - 13
                    spacing: 2
                    Text {
                        text: feature.modelData.title
                        textFormat: Text.PlainText
                        font: Fonts.system(13, Font.DemiBold)
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: feature.modelData.detail
                        textFormat: Text.PlainText
                        font: Fonts.system(11.5)
                        color: Theme.tertiaryText
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
    PrimaryButtonStyle {
        objectName: "continueButton"
        width: parent.width
        visible: typeof step.continueAction === "function"
        text: "Commencer"
        tint: "white"
        foreground: "black"
        onClicked: step.continueAction()
    }
}
