pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The missing-episodes block of a series page: on request, what TMDB lists as aired and the disk
// lacks, season by season, each episode or season one click from the release picker.
GlassPanel {
    id: block

    property string mediaID

    property MissingEpisodes model: MissingEpisodes {
        app: App
        mediaID: block.mediaID
    }

    radius: 18
    implicitHeight: content.implicitHeight + 36

    Column {
        id: content
        x: 18
        y: 18
        width: block.width - 36
        spacing: 13

        Item {
            width: parent.width
            height: Math.max(header.implicitHeight, actions.y + actions.height)

            FontMetrics {
                id: titleLine
                font: Fonts.section
            }

            SectionHeader {
                id: header
                width: parent.width - actions.width - 12
                title: "Épisodes manquants"
                subtitle: block.model.subtitle
            }
            Row {
                id: actions
                anchors.right: parent.right
                // Centred on the title's line.
                y: Math.round((titleLine.height - follow.height) / 2)
                spacing: 10

                SecondaryButtonStyle {
                    id: follow
                    objectName: "followButton"
                    font: Fonts.caption
                    symbol: block.model.followSymbol
                    symbolSize: 12
                    text: block.model.followTitle
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Récupérer automatiquement les nouveaux épisodes"
                    onClicked: block.model.toggleFollow()
                }
                SymbolIcon {
                    anchors.verticalCenter: follow.verticalCenter
                    visible: block.model.showsRefresh
                    name: "arrow.clockwise"
                    size: 11
                    color: Theme.tertiaryText
                    ToolTip.visible: refreshHover.hovered
                    ToolTip.text: "Revérifier auprès de TMDB"
                    HoverHandler {
                        id: refreshHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: block.model.load(true)
                        }
                    }
                }
            }
        }

        Row {
            visible: block.model.bodyName === "loading"
            spacing: 9
            Spinner {
                width: 16
                height: 16
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Comparaison avec la liste officielle…"
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        Text {
            width: parent.width
            visible: block.model.bodyName === "error"
            text: block.model.errorText
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.gold
            wrapMode: Text.WordWrap
        }
        SecondaryButtonStyle {
            objectName: "retryButton"
            visible: block.model.bodyName === "error"
            text: "Réessayer"
            onClicked: block.model.load(true)
        }
        SecondaryButtonStyle {
            visible: block.model.bodyName === "notChecked"
            text: "Vérifier ce qui manque"
            onClicked: block.model.load(false)
        }
        Row {
            visible: block.model.bodyName === "complete"
            spacing: 8
            SymbolIcon {
                name: "checkmark.circle.fill"
                color: Theme.fresh
            }
            Text {
                text: "Série complète — tous les épisodes diffusés sont sur le disque."
                font: Fonts.body
                color: Theme.secondaryText
            }
        }
        Column {
            width: parent.width
            visible: block.model.bodyName === "gaps"
            spacing: 8

            Repeater {
                model: block.model.seasons
                delegate: SeasonGapCard {
                    width: parent.width
                    missingEpisodes: block.model
                }
            }
        }
    }
}
