pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Fichier" or "Fichiers": the film's files in file order, each with its size and folder or the missing-file
// notice, the watched switch and its own play button.
GlassPanel {
    id: panel

    required property TitleFiles files

    implicitHeight: content.implicitHeight + 36
    radius: 18

    Column {
        id: content
        x: 18
        y: 18
        width: panel.width - 36
        spacing: 12

        SectionHeader {
            width: parent.width
            title: panel.files.heading
        }
        Repeater {
            model: panel.files

            delegate: Item {
                id: row

                required property string fileID
                required property string filename
                required property string detail
                required property bool exists
                required property bool watched

                width: content.width
                height: Math.max(texts.implicitHeight, play.implicitHeight) + 8

                SymbolIcon {
                    id: status
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.exists ? "doc.badge.gearshape" : "exclamationmark.triangle"
                    size: 15
                    color: row.exists ? Theme.tertiaryText : Theme.gold
                }
                Column {
                    id: texts
                    anchors.left: status.right
                    anchors.leftMargin: 12
                    anchors.right: watchedSwitch.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        width: parent.width
                        text: row.filename
                        textFormat: Text.PlainText
                        font: Fonts.body
                        color: Theme.primaryText
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "fileDetail"
                        width: parent.width
                        text: row.detail
                        textFormat: Text.PlainText
                        font: Fonts.system(10.5)
                        color: Theme.tertiaryText
                        elide: Text.ElideMiddle
                    }
                }
                SettingsSwitch {
                    id: watchedSwitch
                    objectName: "watchedSwitch"
                    anchors.right: play.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.watched
                    Accessible.name: "Vu"
                    ToolTip.visible: hovered
                    ToolTip.text: "Marquer comme vu"
                    ToolTip.delay: 600
                    onToggled: panel.files.setWatched(row.fileID, checked)
                }
                TitleButton {
                    id: play
                    objectName: "filePlayButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "play.fill"
                    enabled: row.exists
                    onClicked: panel.files.play(row.fileID)
                }
            }
        }
    }
}
