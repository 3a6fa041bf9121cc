pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

ThemedWindow {
    id: window

    objectName: "mainWindow"
    title: "Vimbo"
    width: 1360
    height: 880
    minimumWidth: 1060
    minimumHeight: 680
    visible: true

    // Every view of this window, and every sheet it presents, opens the settings through it.
    SettingsOpener.controller: settingsWindows

    function openSettings() {
        settingsWindows.open()
    }

    // The launch task: the services start their work once the window is up.
    Component.onCompleted: App.launch()

    MenuCommands {
        id: menus
        container: App
        onAboutRequested: about.open()
        onSettingsRequested: window.openSettings()
        onSettingsPageRequested: page => settingsWindows.open(page)
        onQuitRequested: Qt.quit()
        onFolderRequested: which => folderDialog.ask(which)
    }
    RootGate {
        id: gate
        container: App
        window: window
    }
    WindowConfigurator {
        window: window
        onFullScreenChanged: full => gate.fullScreenAnnounced(full)
    }

    menuBar: ShellMenuBar {
        visible: !App.appState.isFullScreen
        menus: [
            ShellMenu {
                title: "Vimbo"
                commands: menus.applicationMenu
                menus: menus
            },
            ShellMenu {
                title: "Médiathèque"
                commands: menus.libraryMenu
                menus: menus
            },
            ShellMenu {
                title: "Aide"
                commands: menus.helpMenu
                menus: menus
            }
        ]
    }

    // Every shortcut of the menus, alive whether a menu is open or not; each key belongs to one item.
    // They are this window's, the player's and the settings' windows keeping their own keys, and a
    // sheet over it holds them off; the program's own (quitting, its settings) work in every window
    // and over any sheet.
    Repeater {
        model: [menus.applicationMenu, menus.libraryMenu, menus.helpMenu]
        delegate: Item {
            id: menuShortcuts
            required property MenuModel modelData
            Repeater {
                model: menuShortcuts.modelData
                delegate: Item {
                    id: entry
                    required property string commandID
                    required property string shortcut
                    required property bool available
                    required property bool everywhere
                    Shortcut {
                        sequence: entry.shortcut
                        enabled: entry.available && entry.shortcut !== ""
                        context: entry.everywhere ? Qt.ApplicationShortcut : Qt.WindowShortcut
                        onActivated: menus.trigger(entry.commandID)
                    }
                }
            }
        }
    }

    // The desktop's own ways back: Alt+Left and the mouse's back button.
    Shortcut {
        sequence: "Alt+Left"
        context: Qt.WindowShortcut
        onActivated: menus.trigger("back")
    }

    // Holds the keyboard's focus when no control does: Escape that nothing took steps back.
    FocusScope {
        objectName: "rootContent"
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: event => event.accepted = gate.showsMain && App.appState.stepBack()

        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            acceptedButtons: Qt.BackButton
            onTapped: menus.trigger("back")
        }

        RootView {
            objectName: "rootView"
            anchors.fill: parent
            visible: gate.showsMain
            enabled: visible && !asksForFolders
            onSettingsRequested: window.openSettings()
        }
        ScreenLoader {
            objectName: "gateScreen"
            anchors.fill: parent
            active: !gate.showsMain
            screen: ShellScreens.screen(gate.showsTVMode ? "TV/TVModeView.qml" : "Onboarding/OnboardingView.qml")
        }
    }

    Column {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 64
        width: Math.min(parent.width - 120, 720)
        spacing: 8

        // A fallback database is never used unawares.
        Rectangle {
            objectName: "fatalErrorBanner"
            width: parent.width
            height: fatalErrorColumn.implicitHeight + 24
            visible: App.fatalError !== ""
            radius: 10
            color: Theme.withOpacity("#e5484d", 0.35)

            Column {
                id: fatalErrorColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 4

                Label {
                    width: parent.width
                    text: "Vimbo fonctionne sur une base de secours : vos changements n'iront pas dans votre médiathèque habituelle."
                    font.bold: true
                    wrapMode: Text.WordWrap
                    color: Theme.primaryText
                }
                Label {
                    objectName: "fatalErrorText"
                    width: parent.width
                    text: App.fatalError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.primaryText
                }
            }
        }
    }

    // Over the onboarding, the TV mode or the library alike; closed by any means, the link is forgotten.
    ShellSheet {
        objectName: "recoverySheet"
        file: "Onboarding/RecoverySheet.qml"
        preferredWidth: 400
        preferredHeight: 440
        fitsScreen: true
        closeButton: false
        shown: gate.showsRecovery
        onDismissed: gate.dismissRecovery()
    }
    AboutDialog {
        id: about
        menus: menus
    }
    SettingsWindows {
        id: settingsWindows
        parentWindow: window
        component: Component {
            SettingsWindow {}
        }
    }
    // The menus' folder choices follow the same rules as the welcome sheet's.
    FolderPicker {
        id: menuFolders
        settings: App.settings
        store: App.store
    }
    FolderDialogs {
        id: folderDialog
        picker: menuFolders
    }
    FolderRefusalAlert {
        id: menuFolderAlert
        picker: menuFolders
        onAnotherFolder: folderDialog.ask("root")
    }
}
