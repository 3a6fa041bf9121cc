pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The proposals panel of the questionnaire: what was asked, the focused proposal's card with its
// main button, the row of every proposal (the focused one centred) and the three way-outs. With no
// proposal, only the title, the sentence and the buttons. `s` scales every size.
Column {
    id: panel

    required property OnRegardeQuoiModel envies
    property real s: 1

    width: parent ? parent.width : 0
    spacing: 22 * s

    Column {
        width: parent.width
        spacing: 7 * panel.s

        Text {
            objectName: "proposalsTitle"
            width: parent.width
            text: panel.envies.titrePropositions
            textFormat: Text.PlainText
            font: Fonts.system(27 * panel.s, Font.Bold)
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "summary"
            width: parent.width
            text: panel.envies.sommaire
            textFormat: Text.PlainText
            font: Fonts.system(13.5 * panel.s)
            color: Theme.tertiaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }

    CarteEnvies {
        objectName: "card"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: panel.envies.aCarte
        envies: panel.envies
        s: panel.s
    }

    ListView {
        id: posters
        objectName: "posters"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: count > 0
        width: Math.min(contentWidth + leftMargin + rightMargin, (panel.envies.salon ? 840 : 560), panel.width)
        height: 111 * panel.s + 2 * topMargin
        orientation: ListView.Horizontal
        spacing: 11 * panel.s
        leftMargin: 6 * panel.s
        rightMargin: 6 * panel.s
        topMargin: 8 * panel.s
        bottomMargin: 8 * panel.s
        boundsBehavior: Flickable.StopAtBounds
        model: panel.envies.propositions
        currentIndex: panel.envies.choix
        preferredHighlightBegin: (width - 74 * panel.s) / 2
        preferredHighlightEnd: (width + 74 * panel.s) / 2
        highlightRangeMode: ListView.ApplyRange
        highlightMoveDuration: Motion.smooth.duration

        delegate: AbstractButton {
            id: poster
            required property int index
            required property string title
            required property string posterURL
            required property string symbol
            readonly property bool focused: index === panel.envies.choix

            width: 74 * panel.s
            height: 111 * panel.s
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            opacity: focused ? 1 : 0.55
            scale: focused ? 1.08 : 1
            onClicked: panel.envies.choisirProposition(index)

            HoverHandler {
                onPointChanged: if (hovered)
                    panel.envies.survolerProposition(poster.index, point.scenePosition)
            }

            Behavior on opacity {
                MotionAnimation { motion: Motion.hover }
            }
            Behavior on scale {
                MotionAnimation { motion: Motion.hover }
            }

            background: Rectangle {
                radius: 9 * panel.s
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: poster.posterURL
                    maxPixel: 400
                    symbol: poster.symbol
                }
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: "transparent"
                    border.width: poster.focused ? 2.5 : 1
                    border.color: poster.focused ? Theme.accent : Theme.hairline
                }
            }
        }
    }

    Row {
        objectName: "buttons"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12 * panel.s

        SecondaryButtonStyle {
            text: "Corriger ma réponse"
            font: Fonts.system(12.5 * panel.s)
            focusPolicy: Qt.NoFocus
            onClicked: panel.envies.retour()
        }
        SecondaryButtonStyle {
            text: "Tout reprendre"
            font: Fonts.system(12.5 * panel.s)
            focusPolicy: Qt.NoFocus
            onClicked: panel.envies.toutReprendre()
        }
        SecondaryButtonStyle {
            objectName: "closeButton"
            text: "Fermer"
            font: Fonts.system(12.5 * panel.s)
            focusPolicy: Qt.NoFocus
            onClicked: panel.envies.fermer()
        }
    }
}
