import QtQuick
import QtQuick.Controls
import Vimbo

// The card at the bottom of the main window through which a friend's proposal to download a
// release together is answered, or that reminds of an agreed one starting within two hours, which
// "Plus tard" puts away until shortly before its start. Absent (no height) otherwise.
Item {
    id: root

    property SharedDownloadService shared: App.sharedDownloads
    readonly property SharedDownloadBannerModel model: SharedDownloadBannerModel {
        shared: root.shared
        reminders: SharedDownloadReminders
    }

    implicitWidth: 620
    implicitHeight: root.model.shown ? card.height + 16 : 0
    visible: root.model.shown

    Item {
        id: card
        width: Math.min(620, root.width)
        height: content.implicitHeight + 28
        anchors.horizontalCenter: parent.horizontalCenter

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
        Row {
            id: content
            x: 14
            y: 14
            width: card.width - 28
            spacing: 12

            RemoteImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 42
                height: 63
                url: root.model.posterURL
                maxPixel: 300
                symbol: "film"
                clip: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - 42 - buttons.width - 2 * content.spacing - 8
                spacing: 2

                Text {
                    objectName: "bannerHeading"
                    width: parent.width
                    text: root.model.heading
                    textFormat: Text.PlainText
                    font: Fonts.system(10.5, Font.DemiBold)
                    color: root.model.isInvitation ? Theme.accentSoft : Theme.fresh
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "bannerTitle"
                    width: parent.width
                    text: root.model.title
                    textFormat: Text.PlainText
                    font: Fonts.cardTitle
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "bannerDetail"
                    width: parent.width
                    text: root.model.detail
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                LinkButton {
                    objectName: "declineAllLink"
                    visible: root.model.declineAllText !== ""
                    enabled: !root.model.busy
                    text: root.model.declineAllText
                    font: Fonts.caption
                    onClicked: root.model.declineAll()
                }
            }
            Row {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                SecondaryButtonStyle {
                    objectName: "declineButton"
                    visible: root.model.isInvitation
                    enabled: !root.model.busy
                    text: "Refuser"
                    onClicked: root.model.decline()
                }
                SecondaryButtonStyle {
                    objectName: "acceptButton"
                    visible: root.model.isInvitation
                    enabled: !root.model.busy
                    text: "D'accord"
                    onClicked: root.model.accept()
                }
                SecondaryButtonStyle {
                    objectName: "putAwayButton"
                    visible: !root.model.isInvitation
                    text: "Plus tard"
                    onClicked: root.model.putAway()
                }
                PrimaryButtonStyle {
                    objectName: "startNowButton"
                    enabled: !root.model.busy
                    text: "Démarrer maintenant"
                    tint: "white"
                    foreground: "black"
                    onClicked: root.model.startNow()
                }
            }
        }
    }
}
