import QtQuick
import QtQuick.Controls
import Vimbo

// A sheet over the main window showing the screen drawn by `file`; closing it (Escape, the
// "Fermer" button or a click outside) reports `dismissed`, unless it cannot be dismissed.
Popup {
    id: sheet

    property string file
    property bool shown: false
    property bool dismissable: true
    signal dismissed

    readonly property var screen: ShellScreens.screen(file)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 80 : 620, 620)
    height: Math.min(parent ? parent.height - 80 : 520, 520)
    modal: true
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown)
        open()
    closePolicy: dismissable ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    padding: 30
    onClosed: if (shown)
        dismissed()

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    ScreenLoader {
        anchors.fill: parent
        anchors.bottomMargin: closeButton.visible ? closeButton.height + 18 : 0
        active: sheet.visible
        screenSource: sheet.screen.source
        screenArguments: sheet.screen.arguments
        identity: sheet.file
    }
    SecondaryButtonStyle {
        id: closeButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: sheet.dismissable
        text: "Fermer"
        onClicked: sheet.close()
    }
}
