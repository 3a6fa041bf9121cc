import QtQuick
import Vimbo

// The overlay of transient messages at the top of a window: the library's banner, then the
// playback error, then the playback message (the main window's only), each sliding in from the top
// and going away on its own schedule or from its close button. One posted out of sight starts its
// time when it shows. A banner's button asks for a page of the settings.
Item {
    id: root

    property alias board: board
    /// Whether the player's error and message show too.
    property bool showsPlayback: true
    /// Whether banners slide in and make room as they come and go.
    property bool animated: true

    signal settingsPageRequested(string page)

    implicitHeight: column.implicitHeight + 12

    BannerBoard {
        id: board
        store: LibraryActions.store
        playback: root.showsPlayback ? LibraryActions.playback : null
        onScreen: root.visible
    }

    Column {
        id: column
        y: 12
        width: Math.min(560, root.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        move: root.animated ? moving : null
        add: root.animated ? adding : null

        Transition {
            id: moving
            NumberAnimation { properties: "y"; duration: Motion.appear.duration; easing: Motion.appear.easing }
        }
        Transition {
            id: adding
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.appear.duration; easing: Motion.appear.easing }
            NumberAnimation { property: "y"; from: -40; duration: Motion.appear.duration; easing: Motion.appear.easing }
        }

        Repeater {
            model: board

            BannerView {
                required property var model

                width: column.width
                symbol: model.symbol
                tint: model.tone
                text: model.text
                actionTitle: model.actionTitle
                onDismissed: board.dismiss(model.source)
                onActed: {
                    root.settingsPageRequested(model.settingsPage)
                    board.dismiss(model.source)
                }
            }
        }
    }
}
