pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Regarder à deux" from a title's page: opening a session on the title or joining one by code;
// while any session runs, that session instead. It never closes by itself: "Fermer" or Escape.
Popup {
    id: sheet

    property alias mediaID: sheetModel.mediaID
    readonly property WatchTogetherSheetModel model: sheetModel

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    modal: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    focus: true
    onOpened: FirstField.focus(contentItem)

    WatchTogetherSheetModel {
        id: sheetModel
    }

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    contentItem: Column {
        id: column
        spacing: 18

        Column {
            width: column.width
            spacing: 5

            Text {
                text: "Regarder à deux"
                font: Fonts.system(19, Font.DemiBold)
                color: Theme.primaryText
            }
            Text {
                objectName: "sheetTitle"
                width: parent.width
                text: sheetModel.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.caption
                color: Theme.secondaryText
            }
            Text {
                width: parent.width
                text: "Vimbo ne diffuse aucune vidéo : il aligne vos deux lectures. Chacun doit posséder le fichier de son côté."
                wrapMode: Text.WordWrap
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        Callout {
            objectName: "signInCallout"
            width: column.width
            visible: sheetModel.situation === WatchScreen.SignedOut
            symbol: "person.crop.circle.badge.exclamationmark"
            text: "Connectez‑vous à votre compte Vimbo pour ouvrir ou rejoindre une séance."
        }
        Column {
            objectName: "choices"
            width: column.width
            visible: sheetModel.situation === WatchScreen.Choosing
            spacing: 16

            SecondaryButtonStyle {
                objectName: "hostButton"
                width: parent.width
                text: "Ouvrir une séance sur ce titre"
                symbol: "person.2.badge.plus"
                enabled: !sheetModel.isWorking
                onClicked: sheetModel.host()
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.hairline
            }
            Column {
                width: parent.width
                spacing: 8

                Text {
                    text: "Ou rejoindre avec un code"
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
                Row {
                    spacing: 10

                    TextField {
                        objectName: "codeField"
                        width: column.width - joinButton.width - 10
                        placeholderText: "XXXXXX"
                        placeholderTextColor: Theme.tertiaryText
                        color: Theme.primaryText
                        font: Fonts.monospaced(15, Font.Medium)
                        text: sheetModel.enteredCode
                        onTextEdited: sheetModel.enteredCode = text
                        onAccepted: sheetModel.join()
                        background: FieldFrame {
                            cornerRadius: 8
                        }
                    }
                    SecondaryButtonStyle {
                        id: joinButton
                        objectName: "joinButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Rejoindre"
                        enabled: sheetModel.canJoin
                        onClicked: sheetModel.join()
                    }
                }
            }
        }
        Column {
            objectName: "running"
            width: column.width
            visible: sheetModel.situation === WatchScreen.InSession
            spacing: 14

            Column {
                visible: sheetModel.isHost
                spacing: 6

                Text {
                    text: "Code à partager"
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
                Row {
                    spacing: 12

                    TextEdit {
                        objectName: "shareCode"
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheetModel.sessionCode
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font: Fonts.monospaced(30, Font.Bold)
                        color: Theme.primaryText
                        selectionColor: Theme.accent
                    }
                    PlayerIconButton {
                        objectName: "copyCode"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "doc.on.doc"
                        size: 16
                        tip: "Copier le code"
                        onClicked: sheetModel.copyCode()
                    }
                }
            }
            Text {
                objectName: "leadLine"
                width: parent.width
                visible: !sheetModel.isHost
                text: sheetModel.leadLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.system(15, Font.Medium)
                color: Theme.primaryText
            }
            Text {
                objectName: "nobody"
                visible: sheetModel.participants.length === 0
                text: sheetModel.nobodyText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
            Column {
                visible: sheetModel.participants.length > 0
                width: parent.width
                spacing: 4

                Repeater {
                    model: sheetModel.participants

                    Row {
                        required property string modelData
                        spacing: 6

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "person.fill"
                            size: 12
                            color: Theme.secondaryText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, column.width - 18)
                            text: parent.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Fonts.caption
                            color: Theme.secondaryText
                        }
                    }
                }
            }
            SecondaryButtonStyle {
                objectName: "leaveButton"
                text: sheetModel.leaveLabel
                symbol: "person.2.slash"
                foreground: Theme.failure
                onClicked: sheetModel.leave()
            }
        }
        Text {
            objectName: "errorLine"
            width: column.width
            visible: sheetModel.lastError !== ""
            text: sheetModel.lastError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.caption
            color: Theme.gold
        }
        Item {
            width: column.width
            height: closeButton.height

            SecondaryButtonStyle {
                id: closeButton
                objectName: "closeButton"
                anchors.right: parent.right
                text: "Fermer"
                onClicked: sheet.close()
            }
        }
    }
}
