pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The downloads fetched together with a friend, above the screen's own lists: one card per live
// shared download, with where it stands, both sides' progress, and its two actions, or why none can
// be read. Nothing at all while there is none.
Column {
    id: sharedSection

    property SharedDownloadService shared
    readonly property SharedDownloadSectionModel model: SharedDownloadSectionModel {
        shared: sharedSection.shared
        reminders: SharedDownloadReminders
    }

    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    // A friend list that could not be read is told: no row can be told from a stranger's meanwhile.
    readonly property string friendsUnread: sharedSection.shared ? sharedSection.shared.friendsUnread : ""
    readonly property bool shows: sharedSection.model.count > 0 || sharedSection.friendsUnread.length > 0
    visible: shows
    height: shows ? implicitHeight : 0
    spacing: 10

    Row {
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "person.2.fill"
            size: 11
            color: Theme.accentSoft
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "À DEUX"
            font: Fonts.system(10.5, Font.DemiBold)
            color: Theme.tertiaryText
        }
        Text {
            objectName: "sharedCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: sharedSection.model.count > 0
            text: sharedSection.model.count
            textFormat: Text.PlainText
            font: Fonts.system(10.5, Font.DemiBold)
            color: Theme.tertiaryText
        }
    }
    Text {
        objectName: "sharedFriendsUnread"
        visible: sharedSection.friendsUnread.length > 0
        width: sharedSection.width
        text: sharedSection.friendsUnread
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Fonts.system(12)
        color: Theme.secondaryText
    }
    Repeater {
        model: sharedSection.model
        delegate: SharedDownloadRow {
            width: sharedSection.width
            sectionModel: sharedSection.model
        }
    }

    Dialog {
        id: leaving

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, parent ? parent.width - 40 : 440)
        modal: true
        // The keyboard goes in with it: Escape closes it, not what lies behind.
        focus: true
        padding: 20
        topPadding: 18
        visible: sharedSection.model.hasPendingLeave
        onClosed: if (sharedSection.model.hasPendingLeave)
            sharedSection.model.cancelLeave()

        background: Rectangle {
            radius: 14
            color: Theme.canvasTop
            border.color: Theme.hairline
        }
        header: Text {
            leftPadding: 20
            rightPadding: 20
            topPadding: 20
            text: sharedSection.model.leaveTitle
            textFormat: Text.PlainText
            font: Fonts.system(15, Font.DemiBold)
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
        contentItem: Text {
            text: sharedSection.model.leaveMessage
            textFormat: Text.PlainText
            font: Fonts.system(12.5)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        footer: Flow {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            rightPadding: 20
            leftPadding: 20
            bottomPadding: 18

            PrimaryButtonStyle {
                text: "Quitter et garder ce qui est reçu"
                onClicked: sharedSection.model.confirmLeave(false)
            }
            PrimaryButtonStyle {
                tint: "#e5484d"
                text: "Quitter et tout effacer"
                onClicked: sharedSection.model.confirmLeave(true)
            }
            SecondaryButtonStyle {
                text: "Annuler"
                onClicked: sharedSection.model.cancelLeave()
            }
        }
    }
}
