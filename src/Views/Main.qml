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
    color: Theme.canvasBottom

    palette.window: Theme.canvasTop
    palette.windowText: Theme.primaryText
    palette.base: Theme.surface
    palette.text: Theme.primaryText
    palette.highlight: Theme.accent
    font: Fonts.body

    background: VimboCanvas {}
}
