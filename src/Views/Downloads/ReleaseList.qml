pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The picker's list: the search status, the owned and blocked notices, then one row per release.
Flickable {
    id: list

    required property ReleasePicker picker

    clip: true
    contentHeight: column.implicitHeight + 32
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    Column {
        id: column
        x: 16
        y: 16
        width: list.width - 32
        spacing: 7

        Row {
            visible: list.picker.isSearching || list.picker.showsApproximate
            spacing: 8
            bottomPadding: 2

            Spinner {
                visible: list.picker.isSearching
                width: 16
                height: 16
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !list.picker.isSearching
                name: "info.circle"
                size: 10
                color: Theme.gold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: list.picker.isSearching ? "Recherche en cours…"
                                              : "Aucune correspondance exacte — voici ce qui s'en rapproche."
                textFormat: Text.PlainText
                font: Fonts.caption
                color: list.picker.isSearching ? Theme.tertiaryText : Theme.gold
            }
        }
        Text {
            objectName: "unreachableNotice"
            width: parent.width
            visible: text !== ""
            text: list.picker.unreachableNotice
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.caption
            color: Theme.tertiaryText
        }
        PickerNotice {
            width: parent.width
            visible: list.picker.ownedTitle !== ""
            tint: Theme.fresh
            symbol: "checkmark.circle.fill"
            symbolColor: Theme.fresh
            title: list.picker.ownedTitle
            detail: list.picker.ownedDetail
        }
        PickerNotice {
            width: parent.width
            visible: list.picker.blockedTitle !== ""
            tint: Theme.gold
            symbol: "eye.slash"
            symbolColor: Theme.primaryText
            title: list.picker.blockedTitle
            detail: list.picker.blockedExplanation

            Row {
                spacing: 10
                AccentLink {
                    text: list.picker.showBlocked ? "Masquer à nouveau" : "Afficher quand même"
                    onClicked: list.picker.toggleShowBlocked()
                }
                AccentLink {
                    text: "Redonner sa chance"
                    onClicked: list.picker.forgiveBlockedSources()
                }
            }
        }

        Repeater {
            model: list.picker.releases
            delegate: ReleaseRow {
                width: column.width
                isAdding: list.picker.isAdding
                scheduleChoices: list.picker.scheduleChoices
                canShare: list.picker.canShare
                onShared: list.picker.shareRow(index)
                onSelected: list.picker.addRow(index)
                onScheduled: choice => list.picker.scheduleRow(index, choice)
            }
        }
    }
}
