import QtQuick
import Vimbo

// The footer of the sheets that send files to the Trash: check all, what is checked, close, trash.
Item {
    id: footer

    property string checkAllTitle
    property bool canCheckAll: false
    property string summary
    signal checkAll
    signal trash
    signal close

    width: parent ? parent.width : 760
    height: row.implicitHeight + 32

    Row {
        id: row
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SecondaryButtonStyle {
            objectName: "checkAll"
            text: footer.checkAllTitle
            enabled: footer.canCheckAll
            opacity: enabled ? 1 : 0.45
            onClicked: footer.checkAll()
        }
        Text {
            objectName: "summary"
            anchors.verticalCenter: parent.verticalCenter
            visible: footer.summary !== ""
            text: footer.summary
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.secondaryText
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SecondaryButtonStyle {
            text: "Fermer"
            onClicked: footer.close()
        }
        PrimaryButtonStyle {
            objectName: "trash"
            text: "Mettre à la corbeille"
            tint: "white"
            foreground: "black"
            enabled: footer.summary !== ""
            opacity: enabled ? 1 : 0.45
            onClicked: footer.trash()
        }
    }
}
