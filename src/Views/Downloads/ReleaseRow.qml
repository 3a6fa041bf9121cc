pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// One release of the picker: its name, its badges and details, its seeders, and the three ways to
// take it (later, with a friend, now). The sheet decides what each action does.
Rectangle {
    id: row

    required property int index
    required property string title
    required property string sizeText
    required property string source
    required property string dateText
    required property string seedersText
    required property string seedersTone
    required property string resolutionLabel
    required property string frenchLabel
    required property bool isTroubled
    required property bool isBest
    required property bool isPending
    required property string shareRefusal

    property bool isAdding: false
    property var scheduleChoices: []
    property bool canShare: false

    signal selected
    signal scheduled(string choice)
    signal shared

    implicitHeight: layout.implicitHeight + 22
    radius: 11
    color: hover.hovered ? Theme.surfaceStrong : Theme.surface

    HoverHandler {
        id: hover
    }

    Row {
        id: layout
        anchors.fill: parent
        anchors.margins: 11
        spacing: 12

        Column {
            width: layout.width - seeders.width - controls.width - 2 * layout.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5

            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                font: Fonts.system(12.5, Font.Medium)
                color: Theme.primaryText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                spacing: 6

                Badge {
                    visible: row.isBest
                    text: "Meilleur choix"
                    tint: Theme.withOpacity(Theme.accent, 0.22)
                    foreground: Theme.accentSoft
                }
                Badge {
                    visible: row.isTroubled
                    text: "Source à problème"
                    tint: Theme.withOpacity(Theme.gold, 0.18)
                    foreground: Theme.gold
                    ToolTip.visible: troubledHover.hovered
                    ToolTip.text: "Un téléchargement récent depuis cette source a été refusé par son tracker. Elle reste proposée, mais en retrait."
                    HoverHandler {
                        id: troubledHover
                    }
                }
                Badge {
                    visible: row.resolutionLabel !== ""
                    text: row.resolutionLabel
                    tint: Theme.withOpacity(Theme.accent, 0.2)
                    foreground: Theme.accentSoft
                }
                Badge {
                    visible: row.frenchLabel !== ""
                    text: row.frenchLabel
                    tint: Theme.withOpacity(Theme.fresh, 0.18)
                    foreground: Theme.fresh
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.sizeText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                Dot {
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.source
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                Dot {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.dateText !== ""
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.dateText !== ""
                    text: row.dateText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
        }

        Column {
            id: seeders
            width: 54
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            readonly property color tone: row.seedersTone === "gold" ? Theme.gold
                                        : row.seedersTone === "fresh" ? Theme.fresh : Theme.tertiaryText

            Row {
                anchors.right: parent.right
                spacing: 4
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.circle.fill"
                    size: 9
                    color: seeders.tone
                }
                Text {
                    text: row.seedersText
                    textFormat: Text.PlainText
                    font: Fonts.system(12, Font.DemiBold)
                    color: seeders.tone
                }
            }
            Text {
                anchors.right: parent.right
                text: "sources"
                font: Fonts.system(9)
                color: Theme.tertiaryText
            }
        }

        Row {
            id: controls
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            CircleActionButton {
                id: later
                objectName: "laterButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.scheduleChoices.length > 0
                enabled: !row.isAdding
                opacity: enabled ? 1 : 0.4
                symbol: "clock"
                size: 26
                toolTip: "Télécharger plus tard depuis cette source précise"
                // Under the button, wherever the pointer is: the keyboard opens it too.
                onClicked: menu.popup(later, 0, later.height + 4)

                FittingMenu {
                    id: menu
                    Repeater {
                        model: row.scheduleChoices
                        PlainMenuItem {
                            required property string modelData
                            text: modelData
                            onTriggered: row.scheduled(modelData)
                        }
                    }
                }
            }
            // The reason of a refusal shows on the disabled button too: the hover is the wrapper's.
            Item {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.canShare
                implicitWidth: shareButton.implicitWidth
                implicitHeight: shareButton.implicitHeight
                ToolTip.visible: shareHover.hovered
                ToolTip.text: row.shareRefusal !== "" ? row.shareRefusal : "Télécharger en même temps qu'un ami"

                HoverHandler {
                    id: shareHover
                }
                SecondaryButtonStyle {
                    id: shareButton
                    objectName: "shareButton"
                    anchors.fill: parent
                    enabled: !row.isAdding && row.shareRefusal === ""
                    text: Symbols.glyph("person.2.badge.plus")
                    font: Symbols.font(13)
                    Accessible.description: row.shareRefusal
                    onClicked: row.shared()
                }
            }
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isPending
                width: 22
                height: 22
                scale: 0.7
            }
            PrimaryButtonStyle {
                anchors.verticalCenter: parent.verticalCenter
                enabled: !row.isAdding
                tint: "white"
                foreground: "black"
                text: row.isPending ? "Ajout…" : "Télécharger"
                onClicked: row.selected()
            }
        }
    }
}
