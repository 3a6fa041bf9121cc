import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Vimbo

// Everything over the picture while a file plays: the click layer, the buffering panel, the
// controls while the chrome shows them, and the next-episode offer.
Item {
    id: view

    required property NativePlayer player
    required property PlayerChrome chrome
    required property FrameThumbnailer thumbnails

    PlayerOverlay {
        id: overlay
        player: view.player
        chrome: view.chrome
    }

    PlayerMenus {
        id: menus
        player: view.player
    }

    Component.onDestruction: chrome.stopWatchingInput()

    // A single click plays or pauses; a double click only toggles full screen.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        objectName: "pictureTaps"
        onSingleTapped: view.chrome.pictureClicked()
        onDoubleTapped: view.chrome.pictureDoubleClicked()
    }

    Rectangle {
        objectName: "buffering"
        visible: view.player.isBuffering
        anchors.centerIn: parent
        width: spinner.implicitWidth + 40
        height: spinner.implicitHeight + 40
        radius: 14
        color: Theme.withOpacity("black", 0.45)

        Spinner {
            id: spinner
            anchors.centerIn: parent
            color: "white"
            width: 48
            height: 48
        }
    }

    Item {
        id: controls
        objectName: "controls"
        anchors.fill: parent
        opacity: view.chrome.controlsVisible ? 1 : 0
        visible: opacity > 0
        enabled: view.chrome.controlsVisible
        onEnabledChanged: if (!enabled) scrubber.reset()
        Behavior on opacity {
            MotionAnimation { motion: Motion.smooth }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            PlayerTopBar {
                Layout.fillWidth: true
                overlay: overlay
            }

            Item {
                Layout.fillHeight: true
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bottomColumn.implicitHeight + 46
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Theme.withOpacity("black", 0.82) }
                }

                ColumnLayout {
                    id: bottomColumn
                    anchors.fill: parent
                    anchors.leftMargin: 22
                    anchors.rightMargin: 22
                    anchors.topMargin: 26
                    anchors.bottomMargin: 20
                    spacing: 10

                    RowLayout {
                        spacing: 12

                        Text {
                            objectName: "elapsed"
                            text: overlay.elapsedText
                            textFormat: Text.PlainText
                            font: Fonts.monospaced(12)
                            color: Theme.withOpacity("white", 0.85)
                        }

                        Scrubber {
                            id: scrubber
                            Layout.fillWidth: true
                            position: overlay.shownPosition
                            duration: overlay.timelineDuration
                            thumbnails: view.thumbnails
                            onHeld: overlay.holdTimeline()
                            onScrubbed: seconds => overlay.scrub(seconds)
                            onCommitted: seconds => overlay.commit(seconds)
                        }

                        Text {
                            objectName: "remaining"
                            text: overlay.remainingText
                            textFormat: Text.PlainText
                            font: Fonts.monospaced(12)
                            color: Theme.withOpacity("white", 0.85)
                        }
                    }

                    PlayerTransportRow {
                        Layout.fillWidth: true
                        overlay: overlay
                        menus: menus
                        onImportRequested: importDialog.open()
                    }
                }
            }
        }
    }

    UpNextCard {
        id: upNext
        objectName: "upNext"
        overlay: overlay
        anchors.right: parent.right
        anchors.rightMargin: 28
        y: overlay.hasUpNext ? parent.height - height - 28 : parent.height
        opacity: overlay.hasUpNext ? 1 : 0
        visible: opacity > 0
        Behavior on y {
            MotionAnimation { motion: Motion.smooth }
        }
        Behavior on opacity {
            MotionAnimation { motion: Motion.smooth }
        }
    }

    FileDialog {
        id: importDialog
        title: "Choisissez un fichier de sous‑titres pour ce film."
        acceptLabel: "Utiliser"
        fileMode: FileDialog.OpenFile
        nameFilters: menus.importFilters
        onAccepted: menus.importSubtitles(selectedFile)
    }
}
