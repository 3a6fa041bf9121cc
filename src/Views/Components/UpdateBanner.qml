import QtQuick
import Vimbo

// The floating card at the bottom of the main window while a newer version is offered: install now
// or later, each stage of the installation, or the failure with "Réessayer". Absent (no height)
// otherwise.
Item {
    id: root

    property UpdateService updates: App.updates

    implicitWidth: 520
    implicitHeight: model.shown ? card.height + 16 : 0
    visible: model.shown

    UpdateBannerModel {
        id: model
        updates: root.updates
    }

    Item {
        id: card
        width: Math.min(520, root.width)
        height: column.implicitHeight + 30
        anchors.horizontalCenter: parent.horizontalCenter

        Behavior on height {
            MotionAnimation { motion: Motion.appear }
        }

        SoftShadow {
            anchors.fill: parent
            radius: 16
            blur: 24
            shadowOpacity: 0.45
            offset: Qt.point(0, 10)
        }
        GlassPanel {
            anchors.fill: parent
            radius: 16
            strong: true
        }
        Column {
            id: column
            x: 15
            y: 15
            width: card.width - 30
            spacing: 10

            Row {
                id: row
                width: parent.width
                spacing: 11

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.down.circle.fill"
                    size: 19
                    color: Theme.accentSoft
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 19 - actions.width - 2 * row.spacing - 8
                    spacing: 2

                    Text {
                        objectName: "updateTitle"
                        width: parent.width
                        text: model.title
                        textFormat: Text.PlainText
                        font: Fonts.cardTitle
                        color: Theme.primaryText
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "updateStatus"
                        width: parent.width
                        text: model.statusLine
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                Row {
                    id: actions
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    SecondaryButtonStyle {
                        objectName: "laterButton"
                        visible: model.idle
                        text: "Plus tard"
                        onClicked: model.later()
                    }
                    PrimaryButtonStyle {
                        objectName: "installButton"
                        visible: model.canInstall
                        text: "Installer maintenant"
                        tint: "white"
                        foreground: "black"
                        onClicked: model.install()
                    }
                    SecondaryButtonStyle {
                        objectName: "retryButton"
                        visible: model.canRetry
                        text: "Réessayer"
                        onClicked: model.install()
                    }
                    Spinner {
                        objectName: "updateProgress"
                        width: 20
                        height: 20
                        visible: model.busy
                    }
                }
            }
            Text {
                objectName: "updateNotes"
                width: parent.width
                visible: text !== ""
                text: model.notes
                textFormat: Text.PlainText
                font: Fonts.system(11.5)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
