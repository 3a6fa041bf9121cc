pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One shared download: the poster, the title and where it stands, the user's progress then the
// friend's, and "Démarrer maintenant" (before an agreed time only), "Afficher le rappel" (once the
// banner's reminder was put away) and "Quitter le partage".
Rectangle {
    id: card

    required property SharedDownloadSectionModel sectionModel
    required property string rowID
    required property string title
    required property string posterURL
    required property string status
    required property bool canStartNow
    required property bool busy
    required property real ownFraction
    required property string ownFigure
    required property bool ownOnline
    required property string friendLabel
    required property real friendFraction
    required property string friendFigure
    required property bool friendOnline
    required property bool reminderPutAway

    implicitHeight: Math.max(72, details.implicitHeight) + 24
    radius: 12
    color: Theme.withOpacity(Theme.surface, 0.5)
    border.color: Theme.hairline

    RemoteImage {
        x: 12
        y: 12
        width: 48
        height: 72
        url: card.posterURL
        maxPixel: 300
        symbol: "film"
        clip: true
    }
    Column {
        id: details
        x: 12 + 48 + 12
        y: 12
        width: card.width - x - 12
        spacing: 8

        Item {
            width: parent.width
            height: titleText.implicitHeight

            Text {
                id: titleText
                objectName: "sharedTitle"
                width: parent.width - statusText.width - 8
                text: card.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: statusText
                objectName: "sharedStatus"
                anchors.right: parent.right
                anchors.baseline: titleText.baseline
                text: card.status
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        SharedProgressLine {
            width: parent.width
            label: "Vous"
            own: true
            fraction: card.ownFraction
            figure: card.ownFigure
            online: card.ownOnline
        }
        SharedProgressLine {
            width: parent.width
            label: card.friendLabel
            own: false
            fraction: card.friendFraction
            figure: card.friendFigure
            online: card.friendOnline
        }
        Row {
            topPadding: 2
            spacing: 8

            SecondaryButtonStyle {
                objectName: "startNowButton"
                visible: card.canStartNow
                enabled: !card.busy
                text: "Démarrer maintenant"
                onClicked: card.sectionModel.startNow(card.rowID)
            }
            SecondaryButtonStyle {
                objectName: "bringBackButton"
                visible: card.reminderPutAway
                text: "Afficher le rappel"
                onClicked: card.sectionModel.bringBackReminder(card.rowID)
            }
            SecondaryButtonStyle {
                objectName: "leaveButton"
                enabled: !card.busy
                text: "Quitter le partage"
                onClicked: card.sectionModel.askLeave(card.rowID)
            }
        }
    }
}
