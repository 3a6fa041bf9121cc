import QtQuick
import QtQuick.Controls
import Vimbo

// A sheet over the main window showing the screen drawn by `file`, made anew whenever `identity`
// changes; closing it (Escape, the "Fermer" button or a click outside) reports `dismissed`, unless
// it cannot be dismissed. A screen with its own buttons and measures asks for no "Fermer" and no
// margin; one that tells its own height (`fitsScreen`) gets a sheet as tall as it, no taller. Its
// first field, if any, takes the keyboard as it opens, unless told otherwise.
Popup {
    id: sheet

    property string file
    property bool shown: false
    property bool dismissable: true
    property string identity: file
    property real preferredWidth: 620
    property real preferredHeight: 520
    property bool closeButton: true
    property bool fitsScreen: false
    /// Whether its first field takes the keyboard as it opens.
    property bool focusesField: true
    /// The screen shown, once loaded.
    readonly property Item content: loader.item
    signal dismissed

    readonly property var screen: ShellScreens.screen(file)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 80 : preferredWidth, preferredWidth)
    height: Math.min(parent ? parent.height - 80 : preferredHeight,
                     fitsScreen && loader.item ? loader.item.implicitHeight + topPadding + bottomPadding : preferredHeight)
    // A sheet that cannot be dismissed leaves the menu bar and its keys in use, as the only way to
    // the settings or out of the program while it shows: the screen it covers is disabled by its
    // owner. The shade spares the bar.
    modal: dismissable
    dim: true
    Overlay.modeless: Item {
        Rectangle {
            readonly property Item bar: parent.ApplicationWindow.menuBar
            anchors.fill: parent
            anchors.topMargin: bar && bar.visible ? bar.height : 0
            color: Theme.withOpacity("black", 0.5)
        }
    }
    // The keyboard's focus goes in with the sheet and Tab stays there: behind it nothing is
    // reachable anyway.
    focus: true
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown)
        open()
    closePolicy: dismissable ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    padding: sheet.closeButton ? 30 : 0
    onClosed: if (shown)
        dismissed()
    // What the user types as the sheet opens goes to its first field, whichever comes last: the
    // sheet open or its screen made (a sheet shown at the window's start opens before).
    function focusFirstField() {
        if (focusesField && opened && loader.item)
            FirstField.focus(loader.item)
    }
    onOpened: focusFirstField()

    background: Rectangle {
        radius: 14
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    ScreenLoader {
        id: loader
        anchors.fill: parent
        anchors.bottomMargin: closeButton.visible ? closeButton.height + 18 : 0
        active: sheet.visible
        screen: ({ source: sheet.screen.source, arguments: sheet.screen.arguments, identity: sheet.identity })
        onLoaded: sheet.focusFirstField()
    }
    SecondaryButtonStyle {
        id: closeButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: sheet.dismissable && sheet.closeButton
        text: "Fermer"
        onClicked: sheet.close()
    }
}
