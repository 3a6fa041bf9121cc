import QtQuick
import QtQuick.Controls
import Vimbo

// The TV screen's search bar, at the top of the screen over the header. Return hands the keys
// back to the screen so the arrows browse the results; Escape leaves search.
Item {
    id: layer

    property real echelle: 1
    property string texte

    signal texteEdited(string text)
    signal submitted
    signal cancelled

    function focusField() {
        field.forceActiveFocus()
    }
    // The screen's focus scope hands the keys back to the child that last had them: the field must
    // let go of them, or a hidden field keeps taking the typing.
    function releaseField() {
        field.focus = false
    }

    onVisibleChanged: visible ? focusField() : releaseField()

    Rectangle {
        objectName: "searchBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 44 * layer.echelle
        width: Math.min(700 * layer.echelle, parent.width - 40)
        height: bar.implicitHeight + 40 * layer.echelle
        radius: 18 * layer.echelle
        color: Qt.rgba(0, 0, 0, 0.72)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.22)

        Row {
            id: bar
            anchors.fill: parent
            anchors.leftMargin: 30 * layer.echelle
            anchors.rightMargin: 30 * layer.echelle
            spacing: 14 * layer.echelle

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 24 * layer.echelle
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            TextField {
                id: field
                objectName: "searchField"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: layer.texte
                placeholderText: "Chercher un titre"
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
                font: Fonts.system(30 * layer.echelle, Font.Medium)
                color: "white"
                background: null
                padding: 0
                onTextEdited: layer.texteEdited(text)
                onAccepted: layer.submitted()
                Keys.onEscapePressed: layer.cancelled()
            }
        }
    }
}
