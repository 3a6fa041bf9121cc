pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// Proposes to one friend to download a release together at an agreed moment: who, when, and the
// proposal sent through the shared-download service. Its presenter closes it once the proposal
// asks to (sent, or "Annuler").
Rectangle {
    id: sheet

    required property SharedDownloadProposal proposal

    implicitWidth: 420
    implicitHeight: column.implicitHeight
    radius: 14
    color: Theme.canvasTop
    border.color: Theme.hairline

    Component.onCompleted: sheet.proposal.appeared()

    Column {
        id: column
        width: parent.width
        padding: 24
        spacing: 18

        Column {
            width: sheet.width - 48
            spacing: 6

            Text {
                text: "Télécharger à deux"
                font: Fonts.system(19, Font.DemiBold)
                color: Theme.primaryText
            }
            Text {
                objectName: "sheetExplanation"
                width: parent.width
                text: sheet.proposal.explanation
                textFormat: Text.PlainText
                font: Fonts.system(12.5)
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        Text {
            objectName: "noFriends"
            visible: !sheet.proposal.hasFriends
            width: sheet.width - 48
            text: "Ajoutez d'abord quelqu'un dans votre profil, par son @."
            font: Fonts.caption
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
        Column {
            visible: sheet.proposal.hasFriends
            width: sheet.width - 48
            spacing: 7

            Text {
                text: "AVEC QUI"
                font: Fonts.system(10, Font.DemiBold)
                color: Theme.tertiaryText
            }
            ScrollView {
                width: parent.width
                height: Math.min(150, friendColumn.implicitHeight)
                clip: true
                ScrollBar.vertical.policy: friendColumn.implicitHeight > 150 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

                Column {
                    id: friendColumn
                    width: sheet.width - 48 - 12
                    spacing: 5

                    Repeater {
                        model: sheet.proposal.friends

                        Rectangle {
                            id: friendRow

                            required property var modelData

                            objectName: "friendChoice"
                            width: friendColumn.width
                            height: friendLabel.implicitHeight + 14
                            radius: 9
                            color: friendRow.modelData.chosen ? Theme.surfaceStrong : Theme.withOpacity(Theme.surface, 0.5)
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: friendRow.modelData.label
                            Accessible.checked: friendRow.modelData.chosen

                            SymbolIcon {
                                id: mark
                                x: 11
                                anchors.verticalCenter: parent.verticalCenter
                                name: friendRow.modelData.chosen ? "largecircle.fill.circle" : "circle"
                                size: 13
                                color: friendRow.modelData.chosen ? Theme.accentSoft : Theme.tertiaryText
                            }
                            Text {
                                id: friendLabel
                                x: mark.x + mark.width + 9
                                width: parent.width - x - 11
                                anchors.verticalCenter: parent.verticalCenter
                                text: friendRow.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Fonts.system(12.5)
                                color: Theme.primaryText
                            }
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: sheet.proposal.choose(friendRow.modelData.userID)
                            }
                        }
                    }
                }
            }
        }
        Row {
            visible: sheet.proposal.hasFriends
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quand"
                font: Fonts.system(12.5)
                color: Theme.primaryText
            }
            SettingsPicker {
                objectName: "dayPicker"
                width: 170
                model: sheet.proposal.dayChoices
                currentIndex: sheet.proposal.dayIndex
                onActivated: index => sheet.proposal.setWhen(index, sheet.proposal.hour, sheet.proposal.minute)
            }
            SettingsPicker {
                objectName: "hourPicker"
                width: 64
                model: sheet.proposal.hourChoices
                currentIndex: sheet.proposal.hour
                onActivated: index => sheet.proposal.setWhen(sheet.proposal.dayIndex, index, sheet.proposal.minute)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: ":"
                font: Fonts.system(12.5)
                color: Theme.secondaryText
            }
            SettingsPicker {
                objectName: "minutePicker"
                width: 64
                model: sheet.proposal.minuteChoices
                currentIndex: sheet.proposal.minute / 5
                onActivated: index => sheet.proposal.setWhen(sheet.proposal.dayIndex, sheet.proposal.hour, index * 5)
            }
        }
        Text {
            objectName: "sheetError"
            visible: text !== ""
            width: sheet.width - 48
            text: sheet.proposal.errorText
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.gold
            wrapMode: Text.WordWrap
        }
        Item {
            width: sheet.width - 48
            height: proposeButton.implicitHeight

            SecondaryButtonStyle {
                text: "Annuler"
                onClicked: sheet.proposal.cancel()
            }
            PrimaryButtonStyle {
                id: proposeButton
                objectName: "proposeButton"
                anchors.right: parent.right
                enabled: sheet.proposal.canPropose
                tint: "white"
                foreground: "black"
                text: sheet.proposal.isSending ? "" : "Proposer"
                Spinner {
                    anchors.centerIn: parent
                    visible: sheet.proposal.isSending
                    width: 18
                    height: 18
                }
                onClicked: sheet.proposal.propose()
            }
        }
    }
}
