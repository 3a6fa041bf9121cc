import QtQuick
import QtQuick.Controls
import Vimbo

// Stands under the downloads screen's header while a tracker refuses new downloads for a low share
// ratio: the two ratios, why finished transfers keep seeding, and the catch-up seeding pass that
// puts library files back into sharing.
Rectangle {
    id: banner

    required property DownloadsScreen screen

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
            width: row.width - 20 - rescue.width - 2 * row.spacing
            spacing: 4

            Text {
                width: parent.width
                text: banner.screen.ratioLine
                textFormat: Text.PlainText
                font: Fonts.system(14, Font.DemiBold)
                color: Theme.gold
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: "Aucun nouveau téléchargement ne démarrera tant que vous n'aurez pas repartagé. Vimbo ne retire plus rien du partage : tout ce qui est terminé continue de servir, c'est ce qui fera remonter le ratio."
                font: Fonts.caption
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        Column {
            id: rescue
            spacing: 6

            SecondaryButtonStyle {
                id: rescueButton
                objectName: "rescueButton"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "arrow.up.heart"
                text: banner.screen.rescueButtonTitle
                enabled: !banner.screen.rescueRunning
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Cherche chez vos indexeurs des publications correspondant exactement aux fichiers que vous possédez déjà, et les remet en partage."
                onClicked: banner.screen.rescue()
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                text: banner.screen.rescueReport
                textFormat: Text.PlainText
                font: Fonts.system(10)
                color: Theme.tertiaryText
            }
        }
    }

    // The running pass says what it is doing over the banner's bottom edge.
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        visible: text !== ""
        text: banner.screen.rescueProgress
        textFormat: Text.PlainText
        font: Fonts.system(10)
        color: Theme.secondaryText
    }
}
