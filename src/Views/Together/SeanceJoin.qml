import QtQuick
import QtQuick.Controls
import Vimbo

// Joining a session with the code a friend gave: the field holds only what the page keeps (six
// upper-case letters or digits), and Return joins whatever the button's state.
Column {
    id: block

    required property SeancePage page

    spacing: 14

    SectionHeader {
        width: block.width
        title: "On vous a donné un code ?"
        subtitle: "Six caractères. S'il vous manque le film, Vimbo vous propose de le télécharger."
    }
    GlassPanel {
        width: Math.min(560, block.width)
        height: row.implicitHeight + 36
        radius: 16

        Row {
            id: row
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            TextField {
                id: field
                objectName: "codeField"
                anchors.verticalCenter: parent.verticalCenter
                width: 190
                placeholderText: "CODE"
                placeholderTextColor: Theme.tertiaryText
                font: Fonts.monospaced(30, Font.Bold)
                color: Theme.primaryText
                background: null
                leftPadding: 0
                Component.onCompleted: text = block.page.code
                onTextEdited: {
                    block.page.code = text
                    text = block.page.code
                }
                onAccepted: block.page.join()
            }
            PrimaryButtonStyle {
                objectName: "joinButton"
                anchors.verticalCenter: parent.verticalCenter
                tint: "white"
                foreground: "black"
                text: "Rejoindre"
                symbol: "person.2.fill"
                enabled: block.page.canJoin
                onClicked: block.page.join()
            }
        }
    }
}
