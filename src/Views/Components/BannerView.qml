import QtQuick
import Vimbo

// One transient message: the kind's symbol in its colour, the text wrapping to its full height, its
// button when it has one, and a close button, on glass tinted by the kind; at most 560 points wide.
Item {
    id: root

    property string symbol: "info.circle.fill"
    /// The kind's colour (`BannerBoard.tone`): red for a failure.
    property color tint
    property string text
    property string actionTitle

    signal dismissed
    signal acted

    implicitWidth: 560
    implicitHeight: row.implicitHeight + 22

    SoftShadow {
        anchors.fill: parent
        radius: 13
        blur: 18
        shadowOpacity: 0.35
        offset: Qt.point(0, 8)
    }
    GlassPanel {
        anchors.fill: parent
        radius: 13
        tint: Theme.withOpacity(root.tint, 0.1 / 0.16)
    }
    Row {
        id: row
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28
        spacing: 10

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: 13
            color: root.tint
        }
        Text {
            objectName: "text"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 13 - 10 - 10 - 6 - close.width - (action.visible ? action.width + 10 : 0)
            text: root.text
            textFormat: Text.PlainText
            font: Fonts.body
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
        SecondaryButtonStyle {
            id: action
            objectName: "bannerAction"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.actionTitle !== ""
            text: root.actionTitle
            onClicked: root.acted()
        }
        Item {
            width: 6
            height: 1
        }
        FocusButton {
            id: close
            objectName: "close"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 16
            implicitHeight: 16
            text: "Fermer"
            ringRadius: 8
            onClicked: root.dismissed()

            SymbolIcon {
                anchors.centerIn: parent
                name: "xmark"
                size: 10
                color: close.hovered ? Theme.secondaryText : Theme.tertiaryText
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
