import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimbo

// A trailer in a sheet over the window, or in the user's browser when the program was built
// without its web view: `play(title, address)`.
Popup {
    id: sheet

    readonly property alias trailer: trailer

    function play(title, address) {
        trailer.title = title
        trailer.youtubeUrl = address
        if (trailer.canEmbed)
            open()
        else
            trailer.openInBrowser()
    }

    anchors.centerIn: parent
    width: 900
    height: 546
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    focus: true

    TrailerPlayer {
        id: trailer
    }

    background: Rectangle {
        color: Theme.canvasTop
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 10

            Text {
                objectName: "trailerTitle"
                Layout.fillWidth: true
                text: "Bande‑annonce — " + trailer.title
                textFormat: Text.PlainText
                font: Fonts.system(13, Font.DemiBold)
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PlayerIconButton {
                symbol: "safari"
                size: 16
                tip: "Ouvrir dans le navigateur"
                onClicked: trailer.openInBrowser()
            }

            PlayerIconButton {
                symbol: "xmark.circle.fill"
                size: 16
                onClicked: sheet.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "black"

            Loader {
                anchors.fill: parent
                active: sheet.opened && trailer.canEmbed
                source: "TrailerWebView.qml"
                onLoaded: item.trailer = trailer
            }

            // The error card hides the page once it reported an error.
            Rectangle {
                objectName: "trailerFailure"
                anchors.fill: parent
                visible: trailer.failure !== ""
                color: Theme.canvasBottom

                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 14

                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "film.stack"
                        size: 30
                        color: Theme.tertiaryText
                    }

                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: 420
                        text: trailer.failure
                        textFormat: Text.PlainText
                        font: Fonts.system(13)
                        color: Theme.secondaryText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }

                    PrimaryButtonStyle {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Regarder sur YouTube"
                        tint: "white"
                        foreground: "black"
                        onClicked: trailer.openInBrowser()
                    }
                }
            }
        }
    }
}
