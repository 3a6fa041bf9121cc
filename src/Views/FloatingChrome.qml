import QtQuick
import Vimbo

// The row over the top of the detail column: the sidebar toggle, the way back while a page is
// open, the search field, the library's activity and the rescan button. It spans the column on a
// band of the column's own canvas: at rest the row floats on the background, and what scrolls up
// under it disappears instead of reading through it.
Item {
    id: chrome

    required property SidebarPresenter presenter
    required property LibraryActivity activity
    required property DetailColumn detail
    /// The height of the column whose canvas the band shows.
    property real columnHeight

    implicitHeight: row.implicitHeight + 23

    Item {
        objectName: "chromeBacking"
        anchors.fill: parent
        clip: true

        VimboCanvas {
            width: chrome.width
            height: chrome.columnHeight
        }
        // Where the band ends, over a screen's own backdrop.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.hairline
        }
    }

    Row {
        id: row
        x: 14
        y: 13
        spacing: 9

        ChromeButton {
            objectName: "sidebarToggle"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "sidebar.leading"
            filled: chrome.presenter.wanted
            help: chrome.presenter.toggleHelp
            onClicked: chrome.presenter.togglePinning()
        }
        ChromeButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: chrome.detail.routes.count > 0
            symbol: "chevron.left"
            help: "Retour (Alt+←)"
            onClicked: chrome.detail.appState.popRoute()
        }
        SearchField {
            objectName: "searchField"
            anchors.verticalCenter: parent.verticalCenter
        }
        ActivityIndicator {
            anchors.verticalCenter: parent.verticalCenter
            activity: chrome.activity
        }
        ChromeButton {
            objectName: "rescanButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.clockwise"
            help: "Analyser le dossier (Ctrl+R)"
            enabled: !chrome.activity.busy
            onClicked: chrome.activity.rescan()
        }
    }
}
