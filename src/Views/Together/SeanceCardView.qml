import QtQuick
import QtQuick.Controls
import Vimbo

// The running session on "Regarder à deux": poster, title, who leads, for the host the code and the
// ready-made invitation, who is present; then playing (or downloading) the title and leaving.
GlassPanel {
    id: card

    readonly property SeanceCard model: cardModel

    implicitHeight: column.implicitHeight + 40
    radius: 18

    SeanceCard {
        id: cardModel
    }

    Column {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 16

        Row {
            width: column.width
            spacing: 16

            Rectangle {
                id: poster
                width: 96
                height: 144
                radius: 10
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: cardModel.posterURL
                    maxPixel: 400
                    symbol: "film"
                }
            }
            Column {
                width: column.width - poster.width - 16
                spacing: 9

                Text {
                    objectName: "cardTitle"
                    width: parent.width
                    text: cardModel.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: Fonts.system(21, Font.DemiBold)
                    color: Theme.primaryText
                }
                Text {
                    objectName: "roleLine"
                    width: parent.width
                    text: cardModel.roleLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
                Column {
                    visible: cardModel.isHost
                    spacing: 7

                    Text {
                        text: "Code à partager"
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                    Row {
                        spacing: 12

                        TextEdit {
                            objectName: "shareCode"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cardModel.sessionCode
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            font: Fonts.monospaced(34, Font.Bold)
                            color: Theme.primaryText
                            selectionColor: Theme.accent
                        }
                        SecondaryButtonStyle {
                            objectName: "copyInvitation"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cardModel.copied ? "Invitation copiée" : "Copier l'invitation"
                            symbol: cardModel.copied ? "checkmark" : "doc.on.doc"
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Copie un message tout prêt, à coller dans une conversation"
                            onClicked: cardModel.copyInvitation()
                        }
                    }
                }
                Row {
                    visible: cardModel.present !== ""
                    width: parent.width
                    spacing: 7

                    Rectangle {
                        y: 5
                        width: 6
                        height: 6
                        radius: 3
                        color: Theme.fresh
                    }
                    Text {
                        objectName: "present"
                        width: parent.width - 13
                        text: cardModel.present
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Fonts.caption
                        color: Theme.secondaryText
                    }
                }
                Text {
                    objectName: "nobody"
                    visible: cardModel.present === ""
                    text: cardModel.nobodyText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
        }
        Row {
            spacing: 10

            PrimaryButtonStyle {
                objectName: "titleAction"
                tint: "white"
                foreground: "black"
                text: cardModel.hasLocalCopy ? "Lancer le film" : "Télécharger ce titre"
                symbol: cardModel.hasLocalCopy ? "play.fill" : "arrow.down.circle"
                onClicked: cardModel.playOrDownload()
            }
            SecondaryButtonStyle {
                objectName: "leaveButton"
                text: cardModel.leaveLabel
                symbol: "person.2.slash"
                onClicked: cardModel.leave()
            }
        }
    }
}
