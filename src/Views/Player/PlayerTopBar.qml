import QtQuick
import QtQuick.Layouts
import Vimbo

// Close, the title with the last error under it, and full screen, over a dark gradient.
Rectangle {
    id: bar

    required property PlayerOverlay overlay

    implicitHeight: row.implicitHeight + 32
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.withOpacity("black", 0.78) }
        GradientStop { position: 1; color: "transparent" }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 12

        PlayerIconButton {
            objectName: "closeButton"
            symbol: "xmark.circle.fill"
            size: 24
            tip: "Fermer (Échap)"
            onClicked: bar.overlay.close()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: bar.overlay.player ? bar.overlay.player.title : ""
                textFormat: Text.PlainText
                font: Fonts.system(15, Font.DemiBold)
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Text {
                objectName: "lastError"
                Layout.fillWidth: true
                visible: text !== ""
                text: bar.overlay.player ? bar.overlay.player.lastError : ""
                textFormat: Text.PlainText
                font: Fonts.system(11)
                color: "orange"
                elide: Text.ElideRight
            }
        }

        PlayerIconButton {
            objectName: "fullScreenButton"
            symbol: bar.overlay.fullScreenSymbol
            size: 17
            tip: "Plein écran (F)"
            onClicked: bar.overlay.chrome.toggleFullScreen()
        }
    }
}
