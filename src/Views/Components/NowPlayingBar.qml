import QtQuick
import Vimbo

// The floating bar at the bottom of the main window while a playback is followed: poster, title,
// progress and time, a link to the title's page and a button that stops the film. Absent (no
// height) otherwise.
Item {
    id: root

    readonly property alias view: view

    implicitWidth: 720
    implicitHeight: view.active ? bar.height + 16 : 0
    visible: view.active

    NowPlayingView {
        id: view
        playback: LibraryActions.playback
        player: LibraryActions.player
    }

    Item {
        id: bar
        width: Math.min(720, root.width)
        height: row.implicitHeight + 22
        anchors.horizontalCenter: parent.horizontalCenter

        SoftShadow {
            anchors.fill: parent
            radius: 17
            blur: 26
            shadowOpacity: 0.45
            offset: Qt.point(0, 12)
        }
        GlassPanel {
            anchors.fill: parent
            radius: 17
            strong: true
        }
        Row {
            id: row
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 13

            RemoteImage {
                id: poster
                width: 38
                height: 57
                anchors.verticalCenter: parent.verticalCenter
                url: view.posterURL
                maxPixel: 900
                symbol: "film"
                clip: true
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - poster.width - open.implicitWidth - stop.width - 3 * row.spacing - 10
                spacing: 3

                Text {
                    width: parent.width
                    text: view.title
                    textFormat: Text.PlainText
                    font: Fonts.cardTitle
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "subtitle"
                    width: parent.width
                    visible: view.subtitle !== ""
                    text: view.subtitle
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    spacing: 8

                    ProgressStripe {
                        width: 200
                        height: 3.5
                        anchors.verticalCenter: parent.verticalCenter
                        fraction: view.fraction
                    }
                    Text {
                        objectName: "time"
                        text: view.timeLabel
                        textFormat: Text.PlainText
                        font: Fonts.system(10, Font.Medium)
                        color: Theme.tertiaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            LinkButton {
                id: open
                objectName: "openTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Ouvrir la fiche"
                font: Fonts.caption
                onClicked: LibraryActions.open(view.mediaID)
            }
            CircleActionButton {
                id: stop
                objectName: "stopTracking"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "stop.fill"
                size: 30
                toolTip: "Arrêter la lecture et enregistrer la position"
                onClicked: view.stop()
            }
        }
    }
}
