import QtQuick
import QtQuick.Controls
import Vimbo

// "Rechercher un réglage": the sidebar's search text, with a button that empties it.
Rectangle {
    id: field

    required property SettingsShell shell

    implicitHeight: 32
    radius: 9
    color: Theme.surface
    border.color: Theme.hairline
    border.width: 1

    FocusRing {
        target: input
        radius: field.radius + outset
    }
    SymbolIcon {
        id: loupe
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 13
        color: Theme.tertiaryText
    }
    TextField {
        id: input
        objectName: "settingsSearch"
        anchors.left: loupe.right
        anchors.leftMargin: 6
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 6 : 9
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        placeholderText: "Rechercher un réglage"
        placeholderTextColor: Theme.tertiaryText
        color: Theme.primaryText
        font: Fonts.system(12)
        text: field.shell.recherche
        onTextEdited: field.shell.recherche = text
    }
    SymbolIcon {
        id: clear
        objectName: "clearSearch"
        visible: field.shell.recherche !== ""
        anchors.right: parent.right
        anchors.rightMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        name: "xmark.circle.fill"
        size: 13
        color: Theme.tertiaryText

        Item {
            anchors.fill: parent
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: field.shell.clearSearch()
            }
        }
    }
}
