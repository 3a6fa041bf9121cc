import QtQuick
import QtQuick.Controls
import Vimbo

// One friend on the friends page: initial, names, the owner's badge, and either the pinned link's
// seal or "Retirer" while the pointer is over the row. A click elsewhere opens the friend's page.
Rectangle {
    id: row

    // A map of `FriendsPage.friends`.
    required property var person
    signal open
    signal remove

    readonly property bool hovering: hover.hovered

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.withOpacity(Theme.surface, hovering ? 1 : 0.6)
    border.color: Theme.hairline

    Behavior on color {
        ColorAnimation { duration: Motion.hover.duration; easing: Motion.hover.easing }
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.open()
    }
    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 12
        spacing: 13

        Rectangle {
            width: 40
            height: 40
            radius: 20
            color: Theme.surfaceStrong

            Text {
                anchors.centerIn: parent
                text: row.person.initial
                textFormat: Text.PlainText
                font: Fonts.system(16, Font.DemiBold)
                color: Theme.secondaryText
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 40 - trailing.width - 2 * content.spacing
            spacing: 2

            Row {
                spacing: 5
                width: parent.width

                Text {
                    objectName: "name"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 5 : 0))
                    text: row.person.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.system(14, Font.Medium)
                    color: Theme.primaryText
                }
                OwnerBadge {
                    id: badge
                    objectName: "ownerBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.person.owner
                }
            }
            Text {
                objectName: "handleLine"
                visible: row.person.handleLine !== ""
                text: row.person.handleLine
                textFormat: Text.PlainText
                font: Fonts.system(11)
                color: Theme.tertiaryText
            }
        }
        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 13

            Row {
                objectName: "pinnedSeal"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.person.pinned
                spacing: 4
                ToolTip.visible: sealHover.hovered
                ToolTip.text: "Ce lien ne peut pas être retiré"
                ToolTip.delay: 600

                HoverHandler {
                    id: sealHover
                }
                SymbolIcon {
                    name: "checkmark.seal.fill"
                    size: 10.5
                    color: Theme.accentSoft
                }
                Text {
                    text: "Fait partie de Vimbo"
                    font: Fonts.system(10.5)
                    color: Theme.accentSoft
                }
            }
            SecondaryButtonStyle {
                objectName: "removeButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.person.pinned && opacity > 0
                opacity: row.hovering ? 1 : 0
                text: "Retirer"
                onClicked: row.remove()

                Behavior on opacity {
                    MotionAnimation { motion: Motion.hover }
                }
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 11
                color: Theme.tertiaryText
                opacity: row.hovering ? 1 : 0.45
            }
        }
    }
}
