import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vimbo

// The profile sheet's header row: the avatar (a click picks a new photo), the display name edited
// in place (saved on Return), the handle (a click copies it), the owner's badge and three counters.
Item {
    id: identity

    required property ProfileHeader header

    implicitHeight: row.implicitHeight

    FileDialog {
        id: photoDialog
        title: "Photo de profil"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.heic *.gif *.bmp *.tif *.tiff)"]
        onAccepted: identity.header.choosePhoto(selectedFile)
    }
    Row {
        id: row
        width: parent.width
        spacing: 12

        Item {
            id: avatar
            objectName: "avatar"
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            ToolTip.visible: avatarHover.hovered
            ToolTip.text: "Changer la photo de profil"
            ToolTip.delay: 600

            HoverHandler {
                id: avatarHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: photoDialog.open()
            }
            Image {
                id: picture
                anchors.fill: parent
                source: identity.header.avatarSource
                fillMode: Image.PreserveAspectCrop
                visible: status === Image.Ready
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                visible: !picture.visible
                color: Theme.withOpacity(Theme.accentSoft, 0.25)

                Text {
                    anchors.centerIn: parent
                    text: identity.header.initial
                    textFormat: Text.PlainText
                    font: Fonts.system(19, Font.DemiBold)
                    color: Theme.accentSoft
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: Theme.withOpacity("black", 0.55)
                opacity: avatarHover.hovered ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    MotionAnimation { motion: Motion.hover }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "camera.fill"
                    size: 13
                    color: "white"
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 44 - counters.width - 2 * row.spacing
            spacing: 2

            Row {
                spacing: 5
                width: parent.width

                TextField {
                    id: nameField
                    objectName: "nameField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(190, parent.width - (badge.visible ? badge.width + 5 : 0))
                    padding: 0
                    text: identity.header.name
                    placeholderText: "Votre nom"
                    placeholderTextColor: Theme.tertiaryText
                    font: Fonts.system(14, Font.DemiBold)
                    color: Theme.primaryText
                    background: null
                    onTextEdited: identity.header.name = text
                    onAccepted: identity.header.submitName()
                }
                OwnerBadge {
                    id: badge
                    objectName: "ownerBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: identity.header.owner
                }
            }
            Item {
                objectName: "handleLine"
                width: handleRow.width
                height: handleRow.height
                ToolTip.visible: handleHover.hovered
                ToolTip.text: "Copier votre pseudonyme"
                ToolTip.delay: 600

                HoverHandler {
                    id: handleHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: identity.header.copyHandle()
                }
                Row {
                    id: handleRow
                    spacing: 4

                    readonly property color tint: identity.header.copied ? Theme.fresh : Theme.tertiaryText

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: identity.header.handleLine
                        textFormat: Text.PlainText
                        font: Fonts.system(11)
                        color: handleRow.tint
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: identity.header.copied ? "checkmark" : "doc.on.doc"
                        size: 8.5
                        color: handleRow.tint
                    }
                }
            }
        }
        Row {
            id: counters
            objectName: "counters"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            Repeater {
                model: identity.header.counters

                Column {
                    required property var modelData
                    width: Math.max(44, implicitWidth)
                    spacing: 1

                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.modelData.value
                        textFormat: Text.PlainText
                        font: Fonts.system(16, Font.DemiBold)
                        color: Theme.primaryText
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.modelData.label
                        textFormat: Text.PlainText
                        font: Fonts.system(9.5)
                        color: Theme.tertiaryText
                    }
                }
            }
        }
    }
}
