import QtQuick
import QtQuick.Controls
import Vimbo

// "Réglages Vimbo": one window, made when it is first asked for and brought forward afterwards.
ThemedWindow {
    id: window

    readonly property var screen: ShellScreens.screen("Settings/SettingsView.qml")

    function showPage(page) {
        content.item.showPage(page)
    }

    function bringForward() {
        show()
        raise()
        requestActivate()
    }

    title: "Réglages Vimbo"
    width: 980
    height: 680
    minimumWidth: 720
    minimumHeight: 480

    ScreenLoader {
        id: content
        anchors.fill: parent
        screenSource: window.screen.source
        screenArguments: window.screen.arguments
        identity: "settings"
    }
}
