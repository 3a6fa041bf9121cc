import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimbo

// Skips, play/pause, the volume, then the subtitle, audio and speed menus at the right end.
RowLayout {
    id: row

    required property PlayerOverlay overlay
    required property PlayerMenus menus

    signal importRequested

    spacing: 20

    PlayerIconButton {
        symbol: "gobackward.10"
        size: 19
        onClicked: row.overlay.player.skip(-10)
    }

    PlayerIconButton {
        objectName: "playPause"
        symbol: row.overlay.playSymbol
        size: 26
        onClicked: row.overlay.player.togglePlay()
    }

    PlayerIconButton {
        symbol: "goforward.10"
        size: 19
        onClicked: row.overlay.player.skip(10)
    }

    RowLayout {
        Layout.leftMargin: 6
        spacing: 8

        PlayerIconButton {
            objectName: "speaker"
            Layout.preferredWidth: 20
            symbol: row.overlay.speakerSymbol
            size: 16
            onClicked: row.overlay.player.toggleMute()
        }

        Slider {
            id: volume
            objectName: "volume"
            Layout.preferredWidth: 86
            from: 0
            to: 100
            focusPolicy: Qt.NoFocus
            value: row.overlay.player ? row.overlay.player.volume : 0
            onMoved: row.overlay.setVolume(value)

            background: Rectangle {
                x: volume.leftPadding
                y: volume.topPadding + volume.availableHeight / 2 - height / 2
                width: volume.availableWidth
                height: 4
                radius: 2
                color: Theme.withOpacity("white", 0.22)

                Rectangle {
                    width: volume.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.withOpacity("white", 0.9)
                }
            }

            handle: Rectangle {
                x: volume.leftPadding + volume.visualPosition * (volume.availableWidth - width)
                y: volume.topPadding + volume.availableHeight / 2 - height / 2
                width: 12
                height: 12
                radius: 6
                color: "white"
            }
        }
    }

    Item {
        Layout.fillWidth: true
    }

    PlayerMenuButton {
        objectName: "subtitleMenu"
        text: "Sous-titres"
        symbol: "captions.bubble"
        menu: PlayerMenu {
            id: subtitleList
            Instantiator {
                model: row.menus.subtitleEntries
                delegate: PlayerMenuItem {
                    required property string entryTitle
                    required property bool entryChecked
                    required property string entryID
                    text: entryTitle
                    marked: entryChecked
                    onChosen: row.menus.chooseSubtitle(entryID)
                }
                onObjectAdded: (index, item) => subtitleList.insertItem(index, item)
                onObjectRemoved: (index, item) => subtitleList.removeItem(item)
            }
            MenuSeparator {}
            PlayerMenuItem {
                text: row.menus.searchTitle
                symbol: "magnifyingglass"
                enabled: row.menus.canSearch
                onChosen: row.menus.searchSubtitles()
            }
            PlayerMenuItem {
                text: "Importer un fichier…"
                symbol: "folder"
                onChosen: row.importRequested()
            }
            MenuSeparator {}
            PlayerMenu {
                id: sizeList
                title: row.menus.sizeTitle
                Instantiator {
                    model: row.menus.sizeEntries
                    delegate: PlayerMenuItem {
                        required property var modelData
                        text: modelData.title
                        marked: modelData.checked
                        onChosen: row.menus.chooseSize(modelData.value)
                    }
                    onObjectAdded: (index, item) => sizeList.insertItem(index, item)
                    onObjectRemoved: (index, item) => sizeList.removeItem(item)
                }
            }
        }
    }

    PlayerMenuButton {
        objectName: "audioMenu"
        visible: row.menus.showsAudio
        text: "Audio"
        symbol: "waveform"
        tip: "Langue de la bande son"
        menu: PlayerMenu {
            id: audioList
            Instantiator {
                model: row.menus.audioEntries
                delegate: PlayerMenuItem {
                    required property var modelData
                    text: modelData.title
                    marked: modelData.checked
                    onChosen: row.menus.chooseAudio(modelData.id)
                }
                onObjectAdded: (index, item) => audioList.insertItem(index, item)
                onObjectRemoved: (index, item) => audioList.removeItem(item)
            }
        }
    }

    PlayerMenuButton {
        objectName: "speedMenu"
        text: row.menus.speedTitle
        symbol: "speedometer"
        menu: PlayerMenu {
            id: speedList
            Instantiator {
                model: row.menus.speedEntries
                delegate: PlayerMenuItem {
                    required property var modelData
                    text: modelData.title
                    marked: modelData.checked
                    onChosen: row.menus.chooseRate(modelData.value)
                }
                onObjectAdded: (index, item) => speedList.insertItem(index, item)
                onObjectRemoved: (index, item) => speedList.removeItem(item)
            }
        }
    }
}
