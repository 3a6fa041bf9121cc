import QtQuick
import Vimbo

// The welcome sheet's title: the play symbol beside "Bienvenue dans Vimbo" and its line.
Row {
    spacing: 12

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "play.circle.fill"
        size: 34
        color: Theme.accent
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: "Bienvenue dans Vimbo"
            font: Fonts.system(26, Font.Bold)
            color: Theme.primaryText
        }
        Text {
            text: "Votre médiathèque locale, avec l'élégance d'un service de streaming."
            font: Fonts.body
            color: Theme.secondaryText
        }
    }
}
