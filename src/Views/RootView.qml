import QtQuick
import QtQuick.Controls
import Vimbo

// The main window's browser: the sidebar beside the detail column (the column narrows when the
// sidebar shows), the floating chrome over the column, the hover strip that reveals a hidden
// sidebar, and the sheets the navigation state asks for.
Item {
    id: root

    signal settingsRequested

    readonly property alias presenter: presenter
    /// The folder sheet shows: what lies under it takes no input, the menu bar still does.
    readonly property bool asksForFolders: folderSheet.visible

    SidebarPresenter {
        id: presenter
        settings: App.settings
    }
    DetailColumn {
        id: detail
        appState: App.appState
        store: App.store
    }
    LibraryActivity {
        id: activity
        store: App.store
    }

    // Where the pointer is, for the check that hides a revealed sidebar.
    HoverHandler {
        onHoveredChanged: presenter.pointerInside = hovered
        onPointChanged: presenter.pointerX = point.position.x
    }

    SidebarView {
        id: sidebar
        objectName: "sidebar"
        width: 232
        height: parent.height
        x: presenter.shown ? 0 : -width
        visible: x > -width
        onSettingsRequested: root.settingsRequested()

        Behavior on x {
            MotionAnimation {
                motion: Motion.panel
            }
        }
        HoverHandler {
            onHoveredChanged: presenter.sidebarHovered(hovered)
        }
    }

    Item {
        id: detailArea
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true

        // First in the keyboard's order, as it reads, and drawn over the column.
        FloatingChrome {
            objectName: "floatingChrome"
            z: 1
            width: parent.width
            columnHeight: parent.height
            presenter: presenter
            activity: activity
            detail: detail
        }
        // The screens sit on the same canvas as the chrome's band, pages on their own alike.
        VimboCanvas {
            anchors.fill: parent
        }
        DetailColumnView {
            anchors.fill: parent
            detail: detail
        }
    }

    // Reveals the hidden sidebar when the pointer reaches the window's left edge, below the floating
    // row: its sidebar toggle stands at that edge, and reaching it must not move it away.
    Item {
        objectName: "hoverStrip"
        y: Theme.chromeInset
        width: 32
        height: parent.height - y
        visible: !presenter.shown
        HoverHandler {
            onHoveredChanged: if (hovered)
                presenter.stripEntered()
        }
    }

    // The bottom overlays, stacked upward from the now-playing bar; an absent one takes no room.
    Column {
        objectName: "bottomOverlays"
        anchors.bottom: parent.bottom
        anchors.left: detailArea.left
        anchors.right: detailArea.right

        UpdateBanner {
            objectName: "updateBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(520, parent.width - 40)
        }
        SharedDownloadBanner {
            objectName: "sharedDownloadBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(620, parent.width - 40)
        }
        WatchTogetherBar {
            objectName: "watchTogetherBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(560, parent.width - 40)
        }
        NowPlayingBar {
            objectName: "nowPlayingBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(720, parent.width - 40)
        }
    }
    BannerHost {
        objectName: "bannerHost"
        anchors.top: parent.top
        anchors.horizontalCenter: detailArea.horizontalCenter
        width: Math.min(560, detailArea.width - 40)
        onSettingsPageRequested: page => SettingsOpener.openVimboSettings(page)
    }

    ShellSheet {
        objectName: "featureTour"
        file: "Welcome/WelcomeStep.qml"
        height: Math.min(parent ? parent.height - 80 : 580, 580)
        shown: root.visible && App.appState.showsWelcome
        onDismissed: App.appState.showsWelcome = false
    }
    ShellSheet {
        objectName: "profileSheet"
        file: "Friends/ProfilePanel.qml"
        // The panel has its own close button and measures.
        preferredWidth: 460
        preferredHeight: 486
        closeButton: false
        shown: root.visible && App.appState.showsProfile
        onDismissed: App.appState.showsProfile = false
    }
    ShellSheet {
        objectName: "releasePicker"
        file: "Downloads/ReleasePickerSheet.qml"
        // Each request opens a fresh picker.
        identity: App.appState.pendingDownloadID
        preferredWidth: 780
        preferredHeight: 620
        closeButton: false
        shown: root.visible && App.appState.hasPendingDownload
        onDismissed: App.appState.clearPendingDownload()
    }
    // Asks for the library folders while none is set, then for the other one until it is set or
    // the user is done, wherever they get set; it cannot be dismissed and comes back once both are
    // cleared. Like the other sheets, only over the library: the first run asks for the folders
    // itself.
    FolderQuestion {
        id: folderQuestion
        settings: App.settings
    }
    Connections {
        target: folderSheet.content
        ignoreUnknownSignals: true
        function onFinished() { folderQuestion.finish() }
    }
    ShellSheet {
        id: folderSheet
        objectName: "folderSheet"
        file: "Welcome/WelcomeView.qml"
        shown: root.visible && folderQuestion.asking
        dismissable: false
        // It opens at its top: on its folders, or, without a server, on the TMDB key it needs,
        // whose field takes what is typed or pasted at once.
        focusesField: content !== null && content.keys.keysFirst
        width: Math.min(parent ? parent.width - 40 : 760, 760)
        height: Math.min(parent ? parent.height - 40 : 640, 640)
        padding: 1 // the sheet's outline shows around its canvas
    }
}
