import QtQuick
import QtQuick.Controls
import Vimbo

// The first-run wizard: over the canvas, the beta line, a dot per step and the current step's
// card. Made anew each time the root gate shows it, so it starts on the folders.
Item {
    id: view

    property AccountService account: App.account
    property SocialService social: App.social
    property AppSettings settings: App.settings
    property LibraryStore store: App.store
    readonly property alias wizard: flow

    OnboardingModel {
        id: flow
        account: view.account
        social: view.social
        settings: view.settings
    }
    Component.onCompleted: flow.start()

    VimboCanvas {
        anchors.fill: parent
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, page.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: page
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(0, (scroller.height - implicitHeight) / 2)
            padding: 40
            spacing: 24

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 7
                BetaBadge {
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Merci de l'essayer — dites‑moi ce qui cloche."
                    font: Fonts.system(11)
                    color: Theme.tertiaryText
                }
            }
            Row {
                objectName: "progressDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 7
                Repeater {
                    model: flow.dots
                    delegate: Rectangle {
                        required property var modelData
                        width: modelData.current ? 22 : 7
                        height: 7
                        radius: 3.5
                        color: modelData.lit ? Theme.accentSoft : Theme.hairline
                        Behavior on width {
                            MotionAnimation {
                                motion: Motion.panel
                            }
                        }
                    }
                }
            }
            Item {
                id: card
                objectName: "wizardCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: flow.cardWidth
                height: content.implicitHeight + 64

                Behavior on width {
                    MotionAnimation {
                        motion: Motion.panel
                    }
                }
                SoftShadow {
                    anchors.fill: parent
                    radius: 22
                    blur: 44
                    shadowOpacity: 0.5
                    offset: Qt.point(0, 20)
                }
                GlassPanel {
                    anchors.fill: parent
                    radius: 22
                    strong: true
                }
                Loader {
                    id: content
                    objectName: "stepContent"
                    x: 32
                    y: 32
                    width: card.width - 64
                    sourceComponent: {
                        switch (flow.stepName) {
                        case "welcome": return welcomeStep
                        case "cleanup": return cleanupStep
                        case "account": return accountStep
                        case "handle": return handleStep
                        default: return foldersStep
                        }
                    }
                    // What the user types as a step opens goes to its first field.
                    onLoaded: {
                        fadeIn.restart()
                        FirstField.focus(item)
                    }
                }
                // The new step fades in where the old one was.
                NumberAnimation {
                    id: fadeIn
                    target: content.item
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: Motion.panel.duration
                    easing: Motion.panel.easing
                }
            }
        }
    }

    Component {
        id: welcomeStep
        WelcomeStep {
            continueAction: () => flow.leaveWelcome()
        }
    }
    Component {
        id: foldersStep
        FoldersStep {
            wizard: flow
            settings: view.settings
            store: view.store
        }
    }
    Component {
        id: cleanupStep
        CleanupStep {
            settings: view.settings
            onDone: flow.cleanupDone()
        }
    }
    Component {
        id: accountStep
        AccountStep {
            account: view.account
            newcomer: flow.firstLaunch
            onDone: flow.accountDone()
        }
    }
    Component {
        id: handleStep
        HandleStep {
            social: view.social
            account: view.account
        }
    }
}
