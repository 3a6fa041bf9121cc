import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimbo

// The offer of the next episode or part, in the bottom-right corner of the player.
Rectangle {
    id: card

    required property PlayerOverlay overlay

    implicitWidth: Math.min(330, content.implicitWidth + 32)
    implicitHeight: content.implicitHeight + 32
    radius: 14
    color: Theme.withOpacity("black", 0.82)
    border.width: 1
    border.color: Theme.withOpacity("white", 0.12)

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Text {
            objectName: "upNextHeading"
            text: card.overlay.upNextHeading
            textFormat: Text.PlainText
            font: Fonts.system(11, Font.DemiBold)
            color: Theme.withOpacity("white", 0.6)
        }

        Text {
            objectName: "upNextTitle"
            Layout.fillWidth: true
            Layout.maximumWidth: 298
            text: card.overlay.upNextTitle
            textFormat: Text.PlainText
            font: Fonts.system(15, Font.DemiBold)
            color: "white"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        RowLayout {
            spacing: 9

            PrimaryButtonStyle {
                id: play
                objectName: "upNextPlay"
                text: card.overlay.upNextPlayText
                tint: "white"
                font: Fonts.system(12, Font.Medium)
                onClicked: card.overlay.player.playNextNow()

                contentItem: Row {
                    spacing: 5

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "play.fill"
                        size: 13
                        color: "black"
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: play.text
                        textFormat: Text.PlainText
                        font: play.font
                        color: "black"
                    }
                }
            }

            SecondaryButtonStyle {
                text: "Rester ici"
                onClicked: card.overlay.player.dismissNext()
            }
        }
    }
}
