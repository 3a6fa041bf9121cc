import QtQuick
import Vimbo

// Under the hero of a title whose identification went wrong: its state in a word or two, the note
// the last attempt left, and the two ways out: identify again, or correct by hand.
GlassPanel {
    id: banner

    property string headline
    property string message

    signal retryRequested
    signal fixRequested

    implicitHeight: Math.max(texts.implicitHeight, buttons.implicitHeight) + 30
    radius: 15
    tint: Theme.gold

    SymbolIcon {
        id: symbol
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        name: "exclamationmark.triangle.fill"
        size: 16
        color: Theme.gold
    }
    Column {
        id: texts
        anchors.left: symbol.right
        anchors.leftMargin: 12
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "bannerHeadline"
            width: parent.width
            text: banner.headline
            textFormat: Text.PlainText
            font: Fonts.cardTitle
            color: Theme.primaryText
        }
        Text {
            objectName: "bannerMessage"
            width: parent.width
            text: banner.message
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SecondaryButtonStyle {
            objectName: "retryButton"
            text: "Réessayer"
            onClicked: banner.retryRequested()
        }
        PrimaryButtonStyle {
            objectName: "fixButton"
            text: "Corriger…"
            tint: "white"
            foreground: "black"
            onClicked: banner.fixRequested()
        }
    }
}
