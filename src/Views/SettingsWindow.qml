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
        screen: window.screen
    }
    // What this window's actions did (a scan, files renamed or put in the Trash) is told here, over
    // its sheets too: the main window's banners lie behind it.
    BannerHost {
        objectName: "settingsBanners"
        parent: Overlay.overlay
        z: 1000
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(560, parent.width - 40)
        showsPlayback: false
        // Over a sheet's overlay, a positioner's transitions do not run to their end.
        animated: false
        onSettingsPageRequested: page => window.showPage(page)
    }
}
