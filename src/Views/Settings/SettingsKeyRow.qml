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
        LinkButton {
            objectName: "keyLink"
            visible: row.keyPage !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.up.forward.square"
            color: Theme.secondaryText
            text: "Obtenir une clé gratuite"
            url: row.keyPage
        }
        SettingsButton {
            text: "Tester"
            enabled: row.canTest
            onClicked: row.test()
        }
    }
}
