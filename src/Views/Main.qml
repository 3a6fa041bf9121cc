import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window

    title: "Vimbo"
    width: 1360
    height: 880
    minimumWidth: 1060
    minimumHeight: 680
    visible: true
    color: Theme.windowBackground

    palette.window: Theme.windowBackground
    palette.windowText: Theme.primaryText
    palette.base: Theme.surface
    palette.text: Theme.primaryText
}
