pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// One season of the missing-episodes block: its counts and, open, its missing episodes.
Rectangle {
    id: card

    required property var modelData
    required property MissingEpisodes missingEpisodes

    implicitHeight: column.implicitHeight + 22
    radius: 11
    color: Theme.surface

    Column {
        id: column
        x: 11
        y: 11
        width: card.width - 22
        spacing: 7

        Item {
            width: parent.width
            height: getAll.implicitHeight

            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: card.missingEpisodes.toggleSeason(card.modelData.season)
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 9
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.modelData.expanded ? "chevron.down" : "chevron.right"
                    size: 9
                    color: Theme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.cardTitle
                    color: Theme.primaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.modelData.counts
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.modelData.missingText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.gold
                }
            }
            SecondaryButtonStyle {
                id: getAll
                anchors.right: parent.right
                text: "Tout récupérer"
                onClicked: card.missingEpisodes.downloadSeason(card.modelData.season)
            }
        }
        Column {
            x: 18
            width: parent.width - 18
            visible: card.modelData.expanded
            spacing: 5

            Repeater {
                model: card.modelData.episodes
                delegate: Item {
                    id: episode

                    required property var modelData

                    width: parent.width
                    height: texts.implicitHeight + 6

                    Text {
                        id: code
                        width: 58
                        anchors.verticalCenter: parent.verticalCenter
                        text: episode.modelData.code
                        textFormat: Text.PlainText
                        font: Fonts.system(11, Font.Bold)
                        color: Theme.accentSoft
                    }
                    Column {
                        id: texts
                        anchors.left: code.right
                        anchors.leftMargin: 10
                        anchors.right: search.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1
                        Text {
                            width: parent.width
                            text: episode.modelData.title
                            textFormat: Text.PlainText
                            font: Fonts.system(12)
                            color: Theme.primaryText
                            elide: Text.ElideRight
                        }
                        Text {
                            visible: text !== ""
                            text: episode.modelData.airDate
                            textFormat: Text.PlainText
                            font: Fonts.system(10)
                            color: Theme.tertiaryText
                        }
                    }
                    SymbolIcon {
                        id: search
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.down.circle"
                        size: 14
                        color: Theme.accentSoft
                        ToolTip.visible: searchHover.hovered
                        ToolTip.text: episode.modelData.help
                        HoverHandler {
                            id: searchHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        Item {
                            anchors.fill: parent
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: card.missingEpisodes.searchEpisode(episode.modelData.season, episode.modelData.episode)
                            }
                        }
                    }
                }
            }
        }
    }
}
