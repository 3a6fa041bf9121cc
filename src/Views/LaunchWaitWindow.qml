import QtQuick
import QtQuick.Controls
import Vimbo

// What a launch shows while the Vimbo that ran before it still closes its library: the launch
// opens its own window once that one has ended. Closing this window gives the launch up.
ThemedWindow {
    id: window

    objectName: "launchWaitWindow"
    title: "Vimbo"
    width: 460
    height: 150
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2
    visible: true

    Shortcut {
        sequences: [StandardKey.Cancel, StandardKey.Close]
        context: Qt.WindowShortcut
        onActivated: window.close()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 28
        spacing: 10

        Text {
            text: "Vimbo se ferme…"
            font: Fonts.section
            color: Theme.primaryText
        }
        Text {
            width: parent.width
            text: "La fenêtre de Vimbo s'ouvrira dès que la fermeture en cours sera terminée."
            font: Fonts.body
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
}
