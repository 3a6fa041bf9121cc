import QtQuick
import QtQuick.Controls
import Vimbo

// A confirmation before something that cannot be undone: the action, then "Annuler".
Dialog {
    id: dialog

    property string message
    property string actionTitle
    signal confirmed

    parent: Overlay.overlay
    anchors.centerIn: parent
    // A fixed width (every window that shows it is wider): one that follows the window changes as the
    // window is laid out, and each change looped on the wrapped texts' heights.
    width: 420
    modal: true
    padding: 20
    topPadding: 18

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }
    header: Text {
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        text: dialog.title
        textFormat: Text.PlainText
        font: Fonts.system(15, Font.DemiBold)
        color: Theme.primaryText
        wrapMode: Text.WordWrap
    }
    contentItem: Text {
        text: dialog.message
        textFormat: Text.PlainText
        font: Fonts.system(12.5)
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 20
        bottomPadding: 18
        PrimaryButtonStyle {
            objectName: "confirm"
            tint: "#e5484d"
            text: dialog.actionTitle
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
        SettingsButton {
            text: "Annuler"
            onClicked: dialog.close()
        }
    }
}
