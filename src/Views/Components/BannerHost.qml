import QtQuick
import Vimbo

// The overlay of transient messages at the top of the main window: the library's banner, then the
// playback error, then the playback message, each sliding in from the top and going away on its
// own schedule or from its close button. One posted out of sight starts its time when it shows.
Item {
    id: root

    property alias board: board

    implicitHeight: column.implicitHeight + 12

    BannerBoard {
        id: board
        store: LibraryActions.store
        playback: LibraryActions.playback
        onScreen: root.visible
    }

    Column {
        id: column
        y: 12
        width: Math.min(560, root.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        move: Transition {
            NumberAnimation { properties: "y"; duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
            NumberAnimation { property: "y"; from: -40; duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        Repeater {
            model: board

            BannerView {
                required property var model

                width: column.width
                kind: model.kind
                symbol: model.symbol
                text: model.text
                actionTitle: model.actionTitle
                onDismissed: board.dismiss(model.source)
                onActed: {
                    SettingsOpener.openVimboSettings(model.settingsPage)
                    board.dismiss(model.source)
                }
            }
        }
    }
}
