import QtQuick
import QtQuick.Controls
import Vimbo

// Presents one maintenance sheet as a modal sheet; every opening makes it anew, so each opening
// examines the library afresh.
Popup {
    id: host

    required property LibraryStore store
    property DownloadEngine downloads: null
    // The composition root, for the rename journal of the health sheet and the libVLC instance that
    // reads the duplicates' pictures.
    property var container: null
    // The sheet shown, none while closed.
    readonly property alias content: loader.item
    // "DuplicatesView", "FichiersIncompletsView" or "EtatMediathequeView".
    property string sheet

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // The keyboard goes in with it: Escape closes it, not what lies behind.
    focus: true
    padding: 0
    width: Math.min(loader.implicitWidth, parent ? parent.width - 40 : loader.implicitWidth)
    height: Math.min(loader.implicitHeight, parent ? parent.height - 40 : loader.implicitHeight)
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        radius: 12
        color: Theme.canvasTop
        border.color: Theme.hairline
    }

    // What each sheet is given: the store; the download engine to spare the files it writes; the
    // composition root that holds the rename journal and the libVLC instance.
    function sources() {
        const given = { "store": store }
        if (sheet !== "DuplicatesView")
            given.downloads = downloads
        if (sheet !== "FichiersIncompletsView")
            given.container = container
        return given
    }

    onAboutToShow: loader.setSource(sheet + ".qml", sources())
    onClosed: loader.source = ""

    Loader {
        id: loader
        anchors.fill: parent
        onLoaded: item.dismissed.connect(host.close)
    }
}
