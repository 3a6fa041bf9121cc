import QtQuick
import Vimbo

// Stands under the downloads screen's header while a tracker refuses new downloads for a low share
// ratio: the two ratios and why finished transfers keep seeding.
Rectangle {
    id: banner

    property string ratioLine

    implicitHeight: row.implicitHeight + 26
    radius: 12
    color: Theme.withOpacity(Theme.gold, 0.12)
    border.width: 1
    border.color: Theme.withOpacity(Theme.gold, 0.35)

    Row {
        id: row
        x: 13
        y: 13
        width: banner.width - 26
        spacing: 11

        SymbolIcon {
            name: "arrow.up.arrow.down.circle.fill"
            size: 20
            color: Theme.gold
        }
        Column {
            width: row.width - 31
            spacing: 4

            Text {
                width: parent.width
                text: banner.ratioLine
                font: Fonts.system(14, Font.DemiBold)
                color: Theme.gold
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: "Aucun nouveau téléchargement ne démarrera tant que vous n'aurez pas repartagé. Vimbo ne retire plus rien du partage : tout ce qui est terminé continue de servir, c'est ce qui fera remonter le ratio."
                font: Fonts.caption
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
