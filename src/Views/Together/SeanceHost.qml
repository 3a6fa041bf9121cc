pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// Opening a session: the title playing now, a search among the library's titles and their posters;
// each hosts its title. Disabled while hosting or joining runs.
Column {
    id: block

    required property SeancePage page

    spacing: 14

    SectionHeader {
        width: block.width
        title: "Ou lancez la séance"
        subtitle: "Choisissez un titre : Vimbo vous rend un code à partager."
    }
    AbstractButton {
        id: nowPlaying
        objectName: "nowPlayingButton"
        width: Math.min(560, block.width)
        height: 88
        visible: block.page.nowPlaying.mediaID !== undefined
        enabled: !block.page.isWorking
        hoverEnabled: true
        opacity: enabled ? 1 : 0.45
        onClicked: block.page.host(block.page.nowPlaying.mediaID)
        background: GlassPanel {
            radius: 14
        }
        contentItem: Item {
            Row {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 13

                Rectangle {
                    width: 40
                    height: 60
                    radius: 6
                    color: Theme.surface
                    clip: true

                    RemoteImage {
                        anchors.fill: parent
                        url: block.page.nowPlaying.posterURL ?? ""
                        maxPixel: 300
                        symbol: block.page.nowPlaying.symbol ?? "film"
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        text: "Ce que vous regardez en ce moment"
                        font: Fonts.caption
                        color: Theme.tertiaryText
                    }
                    Text {
                        width: Math.min(implicitWidth, nowPlaying.width - 40 - openLabel.width - 80)
                        text: block.page.nowPlaying.title ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Fonts.system(14, Font.DemiBold)
                        color: Theme.primaryText
                    }
                }
            }
            Row {
                id: openLabel
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person.2.badge.plus"
                    size: 14
                    color: Theme.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ouvrir une séance"
                    font: Fonts.system(12, Font.Medium)
                    color: Theme.accent
                }
            }
        }
    }
    TextField {
        objectName: "searchField"
        width: Math.min(380, block.width)
        placeholderText: "Chercher dans votre médiathèque…"
        placeholderTextColor: Theme.tertiaryText
        color: Theme.primaryText
        font: Fonts.system(13)
        text: block.page.search
        onTextEdited: block.page.search = text
        background: FieldFrame {
            cornerRadius: 8
        }
    }
    Text {
        objectName: "noCandidate"
        width: block.width
        visible: block.page.candidates.length === 0
        text: block.page.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Fonts.caption
        color: Theme.tertiaryText
    }
    ListView {
        objectName: "candidates"
        width: block.width
        height: 174 + 7 + 34 + 8
        visible: block.page.candidates.length > 0
        orientation: ListView.Horizontal
        spacing: 14
        topMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.page.candidates

        delegate: SeanceTile {
            required property var modelData
            title: modelData
            enabled: !block.page.isWorking
            onClicked: block.page.host(modelData.mediaID)
        }
    }
}
