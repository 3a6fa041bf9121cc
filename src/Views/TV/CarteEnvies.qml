pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The card of the focused proposal: its poster beside its title, facts, genres, overview, a note
// when it was started, and the main button that takes it (the page in the main window, playing it
// in TV mode). A new focused title fades its card in.
GlassPanel {
    id: card

    required property OnRegardeQuoiModel envies
    property real s: 1

    width: 20 * s + 176 * s + 24 * s + 330 * s + 20 * s
    height: 304 * s
    radius: 18 * s

    Connections {
        target: card.envies
        function onCarteChanged() {
            entering.restart()
        }
    }
    NumberAnimation {
        id: entering
        target: content
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.smooth.duration
        easing: Motion.smooth.easing
    }

    Row {
        id: content
        x: 20 * card.s
        y: 20 * card.s
        height: card.height - 40 * card.s
        spacing: 24 * card.s

        Item {
            width: 176 * card.s
            height: 264 * card.s

            SoftShadow {
                anchors.fill: parent
                radius: 14 * card.s
                blur: 18 * card.s
                shadowOpacity: 0.45
                offset: Qt.point(0, 8 * card.s)
            }
            Rectangle {
                anchors.fill: parent
                radius: 14 * card.s
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: card.envies.carteAffiche
                    maxPixel: 700
                    symbol: card.envies.carteSymbole
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 14 * card.s
                color: "transparent"
                border.width: 1
                border.color: Theme.hairline
            }
        }

        Item {
            width: 330 * card.s
            height: parent.height

            Column {
                width: parent.width
                spacing: 11 * card.s

                Text {
                    objectName: "cardTitle"
                    width: parent.width
                    text: card.envies.carteTitre
                    textFormat: Text.PlainText
                    font: Fonts.system(24 * card.s, Font.Bold)
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    objectName: "cardFacts"
                    spacing: 8 * card.s

                    Repeater {
                        model: card.envies.carteFaits
                        delegate: Row {
                            id: fact
                            required property var modelData
                            spacing: 8 * card.s

                            Dot {
                                visible: fact.modelData.point
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Row {
                                spacing: 3
                                SymbolIcon {
                                    visible: fact.modelData.note
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "star.fill"
                                    size: 8 * card.s
                                    color: Theme.gold
                                }
                                Text {
                                    text: fact.modelData.texte
                                    textFormat: Text.PlainText
                                    font: Fonts.system(12.5 * card.s)
                                    color: fact.modelData.note ? Theme.gold : Theme.tertiaryText
                                }
                            }
                        }
                    }
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: card.envies.carteGenres
                    textFormat: Text.PlainText
                    font: Fonts.system(12 * card.s, Font.Medium)
                    color: Theme.accentSoft
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "cardOverview"
                    width: parent.width
                    text: card.envies.carteResume
                    textFormat: Text.PlainText
                    font: Fonts.system(13 * card.s)
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 6
                    elide: Text.ElideRight
                    lineHeightMode: Text.FixedHeight
                    lineHeight: fontInfo.pixelSize * 1.2 + 3 * card.s
                }
                Row {
                    visible: card.envies.carteReprise
                    spacing: 5 * card.s
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "play.circle"
                        size: 11.5 * card.s
                        color: Theme.accentSoft
                    }
                    Text {
                        text: "Vous l'aviez commencé"
                        font: Fonts.system(11.5 * card.s)
                        color: Theme.accentSoft
                    }
                }
            }

            Column {
                anchors.bottom: parent.bottom
                spacing: 11 * card.s

                PrimaryButtonStyle {
                    objectName: "mainButton"
                    tint: "white"
                    foreground: "black"
                    text: card.envies.boutonPrincipal
                    symbol: card.envies.symboleDuBouton
                    font: Fonts.system(12.5 * card.s, Font.DemiBold)
                    symbolSize: 12.5 * card.s
                    focusPolicy: Qt.NoFocus
                    onClicked: card.envies.valider()
                }
                Text {
                    text: card.envies.rappelDuBouton
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5 * card.s)
                    color: Theme.withOpacity(Theme.tertiaryText, 0.8)
                }
            }
        }
    }
}
