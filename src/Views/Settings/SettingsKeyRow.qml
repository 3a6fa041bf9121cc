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

        SettingsTextField {
            width: 190
            anchors.verticalCenter: parent.verticalCenter
            monospaced: true
            echoMode: TextInput.Password
            placeholderText: "Aucune"
            text: row.key
            onTextEdited: row.edited(text)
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
