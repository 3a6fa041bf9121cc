import QtQuick
import QtQuick.Controls
import Vimbo

// A borderless button of the transport row that opens its menu above itself.
AbstractButton {
    id: button

    property string symbol
    property string tip
    required property Menu menu

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: pressed ? 0.6 : 1
    onClicked: menu.open()
    // Above the button, right-aligned with it, once the menu knows its size. A click outside only
    // closes it: modal, and closed on the release, so that neither half of the click reaches the
    // picture, where it would pause the film.
    Component.onCompleted: {
        menu.modal = true
        menu.dim = false
        menu.closePolicy = Popup.CloseOnEscape | Popup.CloseOnReleaseOutside
        menu.parent = button
        menu.x = Qt.binding(() => button.width - menu.width)
        menu.y = Qt.binding(() => -menu.height - 8)
    }

    ToolTip.visible: tip !== "" && hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: tip

    contentItem: Item {}

    Row {
        id: row
        spacing: 5

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 16
            color: "white"
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: Fonts.system(13, Font.Medium)
            color: "white"
        }
    }
}
