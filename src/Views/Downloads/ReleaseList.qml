import QtQuick
import QtQuick.Controls
import Vimbo

// The picker's list: the search status, the owned and blocked notices, then one row per release.
// Only the rows near the visible part are made: a search brings hundreds of releases, and making a
// row for each at once held the interface for a second and more. Its components are not bound to
// this file (no "ComponentBehavior: Bound"): Qt 6.4's views make a header in a context of their
// own, where a bound component refuses to be made.
ListView {
    id: list

    required property ReleasePicker picker

    objectName: "releaseList"
    clip: true
    topMargin: 16
    bottomMargin: 16
    spacing: 7
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    header: Column {
        x: 16
        width: list.width - 32
        spacing: 7
        bottomPadding: searching.visible || unreachable.visible || owned.visible || blocked.visible ? 7 : 0

        Row {
            id: searching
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
            id: unreachable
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
            id: owned
            width: parent.width
            visible: list.picker.ownedTitle !== ""
            tint: Theme.fresh
            symbol: "checkmark.circle.fill"
            symbolColor: Theme.fresh
            title: list.picker.ownedTitle
            detail: list.picker.ownedDetail
        }
        PickerNotice {
            id: blocked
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
    }
    model: list.picker.releases
    delegate: ReleaseRow {
        objectName: "releaseRow"
        x: 16
        width: list.width - 32
        isAdding: list.picker.isAdding
        scheduleChoices: list.picker.scheduleChoices
        canShare: list.picker.canShare
        onShared: list.picker.shareRow(index)
        onSelected: list.picker.addRow(index)
        onScheduled: choice => list.picker.scheduleRow(index, choice)
    }
}
