import QtQuick
import QtQuick.Controls
import Vimbo

// A top-level window of the program: the dark canvas and a whole palette. The stock controls Qt
// draws itself (a menu's hovered entry, the folder dialog shown without a desktop portal: its title
// bar, path and buttons) take the roles left unset from the light default palette, white on white.
ApplicationWindow {
    readonly property color raised: Qt.tint(Theme.canvasTop, Qt.rgba(1, 1, 1, 0.12))

    color: Theme.canvasBottom
    font: Fonts.body

    palette.window: Theme.canvasTop
    palette.windowText: Theme.primaryText
    palette.base: Theme.surface
    palette.alternateBase: Theme.surfaceStrong
    palette.text: Theme.primaryText
    palette.placeholderText: Theme.tertiaryText
    palette.button: Qt.tint(Theme.canvasTop, Theme.surfaceStrong)
    palette.buttonText: Theme.primaryText
    palette.brightText: Theme.primaryText
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.primaryText
    palette.link: Theme.accent
    palette.linkVisited: Theme.accent
    palette.toolTipBase: raised
    palette.toolTipText: Theme.primaryText
    // Hovered and pressed entries, title bars and button rows, borders, the shade behind a modal.
    palette.light: raised
    palette.midlight: Qt.tint(Theme.canvasTop, Qt.rgba(1, 1, 1, 0.18))
    palette.mid: Qt.tint(Theme.canvasTop, Qt.rgba(1, 1, 1, 0.24))
    palette.dark: Qt.tint(Theme.canvasTop, Qt.rgba(1, 1, 1, 0.16))
    palette.shadow: "black"

    background: VimboCanvas {}

    // Qt's own folder and file dialogs show where the keyboard stands too, and Tab reaches their list.
    DialogKeyboard {}
    // Return presses a focused button; Tab reads rows and grids in order and shows where it lands.
    DesktopKeys {}
}
