import QtQuick
import QtQuick.Controls
import Vimbo

// An API key: the hidden field, a link to where a key is obtained, and "Tester".
SettingsRow {
    id: row

    property string key
    property string keyPage
    property bool canTest
    signal edited(string text)
    signal test

    symbol: "key"

    Row {
        spacing: 8

        TextField {
            width: 190
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            topPadding: 5
            bottomPadding: 5
            echoMode: TextInput.Password
            placeholderText: "Aucune"
            placeholderTextColor: Theme.tertiaryText
            color: Theme.primaryText
            font: Fonts.monospaced(11.5)
            text: row.key
            onTextEdited: row.edited(text)
            background: Rectangle {
                radius: 7
                color: Theme.surface
                border.color: Theme.hairline
            }
        }
        SymbolIcon {
            visible: row.keyPage !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.up.forward.square"
            size: 15
            color: link.hovered ? Theme.accentSoft : Theme.secondaryText

            HoverHandler {
                id: link
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: Qt.openUrlExternally(row.keyPage)
            }
            ToolTip.visible: link.hovered
            ToolTip.text: "Obtenir une clé gratuite"
        }
        SettingsButton {
            text: "Tester"
            enabled: row.canTest
            onClicked: row.test()
        }
    }
}
