pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// One French tracker site: its switch, name, address, test and removal, then the last test's
// verdict when there is one. Every edit goes to the site with this row's id.
Column {
    id: row

    required property DownloadSettings downloads
    required property var siteId
    required property string name
    required property string baseURL
    required property bool isEnabled
    required property bool probing
    required property string verdictKind
    required property string verdictSummary

    readonly property var verdictSymbols: ({
            healthy: "checkmark.circle.fill",
            unreachable: "xmark.circle.fill",
            irrelevant: "exclamationmark.triangle.fill",
            empty: "exclamationmark.triangle.fill"
        })
    readonly property var verdictColors: ({
            healthy: Theme.fresh,
            unreachable: Theme.failure,
            irrelevant: Theme.warning,
            empty: Theme.failure
        })

    Row {
        id: fields
        x: 18
        height: 40
        spacing: 8

        SettingsSwitch {
            anchors.verticalCenter: parent.verticalCenter
            checked: row.isEnabled
            onToggled: row.downloads.setSiteEnabled(row.siteId, checked)
            ToolTip.visible: hovered
            ToolTip.text: checked ? "Interrogé" : "Ignoré"
        }
        SettingsTextField {
            width: 110
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: "Nom"
            text: row.name
            onTextEdited: row.downloads.setSiteName(row.siteId, text)
        }
        SettingsTextField {
            width: row.width - 36 - 38 - 110 - probe.width - 20 - 4 * fields.spacing
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: "https://www.site-exemple.fr"
            monospaced: true
            text: row.baseURL
            onTextEdited: row.downloads.setSiteAddress(row.siteId, text)
        }
        SettingsButton {
            id: probe
            objectName: "probeSite"
            width: 74
            anchors.verticalCenter: parent.verticalCenter
            text: row.probing ? "" : "Tester"
            enabled: !row.probing
            onClicked: row.downloads.probe(row.siteId)
            ToolTip.visible: hovered
            ToolTip.text: "Interroger le site pour vérifier qu'il répond"

            Spinner {
                visible: row.probing
                anchors.centerIn: parent
                width: 16
                height: 16
            }
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            name: "minus.circle"
            size: 17
            color: removal.hovered ? Theme.primaryText : Theme.secondaryText
            HoverHandler {
                id: removal
                cursorShape: Qt.PointingHandCursor
            }
            Item {
                anchors.fill: parent
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: row.downloads.removeSite(row.siteId)
                }
            }
            ToolTip.visible: removal.hovered
            ToolTip.text: "Retirer ce site"
        }
    }
    Row {
        visible: row.verdictKind !== ""
        x: 18 + 38 + fields.spacing
        width: row.width - x - 18
        spacing: 6
        bottomPadding: 6

        SymbolIcon {
            id: verdictIcon
            name: row.verdictSymbols[row.verdictKind] || ""
            size: 13
            color: row.verdictColors[row.verdictKind] || Theme.secondaryText
        }
        Text {
            objectName: "verdict"
            width: parent.width - verdictIcon.width - parent.spacing
            text: row.verdictSummary
            textFormat: Text.PlainText
            font: Fonts.system(11)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
