import QtQuick
import QtQuick.Controls
import Vimbo

// The floating capsule of a running session, wherever the user is: its title and who leads; a
// click opens "Regarder à deux", the cross leaves (for the host, ends it for everybody). Absent
// (no height) outside a session.
Item {
    id: root

    readonly property WatchTogetherBarModel model: barModel

    implicitWidth: row.implicitWidth + 28
    implicitHeight: barModel.hasSession ? capsule.height + 14 : 0
    visible: barModel.hasSession

    WatchTogetherBarModel {
        id: barModel
    }

    Item {
        id: capsule
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(row.implicitWidth + 28, root.width)
        height: row.implicitHeight + 18

        SoftShadow {
            anchors.fill: parent
            radius: height / 2
            blur: 24
            shadowOpacity: 0.35
            offset: Qt.point(0, 5)
        }
        GlassPanel {
            anchors.fill: parent
            radius: height / 2
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
        }
        Row {
            id: row
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person.2.fill"
                size: 16
                color: Theme.accent
            }
            Column {
                id: texts
                objectName: "openSeance"
                readonly property real widest: Math.max(0, root.width - 100)

                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Accessible.role: Accessible.Button
                Accessible.name: "Ouvrir la séance"

                Text {
                    objectName: "barTitle"
                    width: Math.min(implicitWidth, texts.widest)
                    text: barModel.title
                    textFormat: Text.PlainText
                    font: Fonts.system(12, Font.DemiBold)
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "barDetail"
                    width: Math.min(implicitWidth, texts.widest)
                    text: barModel.detail
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5)
                    color: Theme.tertiaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                HoverHandler {
                    id: openHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: barModel.open()
                }
                ToolTip.visible: openHover.hovered
                ToolTip.delay: 600
                ToolTip.text: "Ouvrir la séance"
            }
            PlayerIconButton {
                objectName: "leaveSeance"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark.circle.fill"
                size: 16
                tip: "Quitter la séance"
                onClicked: barModel.leave()
            }
        }
    }
}
