pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The question panel of the questionnaire: the kicker, the question and a mark per question (the
// earlier ones lead back to their question), the answers with the focused one lit, and the back
// control. `s` scales every size (1.5 in the TV presentation).
Column {
    id: panel

    required property OnRegardeQuoiModel envies
    property real s: 1

    width: parent ? parent.width : 0
    spacing: 26 * s

    Column {
        width: parent.width
        spacing: 10 * panel.s

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ON REGARDE QUOI ?"
            font: Fonts.system(13 * panel.s, Font.DemiBold)
            Component.onCompleted: font.letterSpacing = 1.4
            color: Theme.accentSoft
        }
        Text {
            objectName: "question"
            width: parent.width
            text: panel.envies.question
            textFormat: Text.PlainText
            font: Fonts.system(34 * panel.s, Font.Bold)
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Row {
            objectName: "steps"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 5 * panel.s
            spacing: 6 * panel.s

            Repeater {
                model: panel.envies.nombreDeQuestions
                delegate: AbstractButton {
                    id: mark
                    required property int index
                    readonly property bool current: index === panel.envies.rang
                    readonly property bool earlier: index < panel.envies.rang

                    anchors.verticalCenter: parent.verticalCenter
                    width: (current ? 22 : 8) * panel.s
                    height: 5 * panel.s
                    enabled: earlier
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    ToolTip.visible: earlier && hovered
                    ToolTip.text: "Revenir sur cette question"
                    ToolTip.delay: 500
                    background: Rectangle {
                        radius: height / 2
                        color: mark.current ? Theme.accent
                                            : mark.earlier ? Theme.withOpacity(Theme.accentSoft, 0.5) : Qt.rgba(1, 1, 1, 0.14)
                    }
                    onClicked: panel.envies.revenirALaQuestion(index)

                    Behavior on width {
                        MotionAnimation { motion: Motion.smooth }
                    }
                }
            }
        }
    }

    Column {
        objectName: "answers"
        width: parent.width
        spacing: 12 * panel.s

        Repeater {
            model: panel.envies.reponses
            delegate: AbstractButton {
                id: answer
                required property int index
                required property var modelData
                readonly property bool focused: index === panel.envies.choix

                width: parent.width
                focusPolicy: Qt.NoFocus
                scale: focused ? 1.02 : 1
                leftPadding: 22 * panel.s
                rightPadding: 22 * panel.s
                topPadding: 16 * panel.s
                bottomPadding: 16 * panel.s
                onClicked: panel.envies.choisirReponse(index)

                Behavior on scale {
                    MotionAnimation { motion: Motion.hover }
                }

                background: Rectangle {
                    radius: 14 * panel.s
                    color: answer.focused ? Theme.withOpacity(Theme.accent, 0.14) : Qt.rgba(1, 1, 1, 0.04)
                    border.width: answer.focused ? 1.6 : 1
                    border.color: answer.focused ? Theme.withOpacity(Theme.accent, 0.55) : Theme.hairline

                    Behavior on color {
                        ColorAnimation { duration: Motion.hover.duration }
                    }
                }
                contentItem: Item {
                    implicitHeight: Math.max(symbol.implicitHeight, label.implicitHeight)

                    SymbolIcon {
                        id: symbol
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30 * panel.s
                        name: answer.modelData.symbole
                        size: 19 * panel.s
                        color: answer.focused ? Theme.accent : Theme.secondaryText
                    }
                    Text {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        x: symbol.width + 16 * panel.s
                        text: answer.modelData.texte
                        textFormat: Text.PlainText
                        font: Fonts.system(19 * panel.s, answer.focused ? Font.DemiBold : Font.Normal)
                        color: answer.focused ? Theme.primaryText : Theme.secondaryText
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        visible: answer.focused
                        name: "return"
                        size: 13 * panel.s
                        color: Theme.tertiaryText
                    }
                }
            }
        }
    }

    Item {
        width: parent.width
        height: back.height + 4 * panel.s

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            spacing: 10 * panel.s

            AbstractButton {
                id: back
                objectName: "backControl"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                leftPadding: 14 * panel.s
                rightPadding: 14 * panel.s
                topPadding: 8 * panel.s
                bottomPadding: 8 * panel.s
                onClicked: panel.envies.retour()

                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.05)
                    border.width: 1
                    border.color: Theme.hairline
                }
                contentItem: Row {
                    spacing: 7 * panel.s

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: 11 * panel.s
                        color: Theme.tertiaryText
                    }
                    Text {
                        objectName: "backLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: panel.envies.libelleRetour
                        textFormat: Text.PlainText
                        font: Fonts.system(13 * panel.s)
                        color: Theme.tertiaryText
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: !panel.envies.salon
                text: "Échap"
                font: Fonts.system(10.5)
                color: Theme.withOpacity(Theme.tertiaryText, 0.7)
            }
        }
    }
}
