import QtQuick
import Vimbo

// The row over the top of the detail column: the sidebar toggle, the way back while a page is
// open, the search field, the library's activity and the rescan button, over a gradient that fades
// downwards.
Item {
    id: chrome

    required property SidebarPresenter presenter
    required property LibraryActivity activity
    required property DetailColumn detail

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 23

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.rgba(0, 0, 0, 0.55)
            }
            GradientStop {
                position: 0.5
                color: Qt.rgba(0, 0, 0, 0.15)
            }
            GradientStop {
                position: 1
                color: "transparent"
            }
        }
    }

    Row {
        id: row
        x: 14
        y: 13
        spacing: 9

        Item {
            objectName: "leadingGap"
            width: chrome.presenter.shown ? 0 : 76
            height: 1
            Behavior on width {
                MotionAnimation {
                    motion: Motion.panel
                }
            }
        }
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
