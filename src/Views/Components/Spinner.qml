import QtQuick
import Vimbo

// The program's activity spinner: eight dots on a ring, the brightest stepping round once a second.
// It steps only while it can be seen, eight steps a second (about the least that still reads as
// turning), so that each step is one frame; out of sight, in a hidden window or under another
// screen it draws nothing.
Item {
    id: spinner

    property bool running: true
    property color color: Theme.secondaryText

    // The dot at full brightness; those behind it fade.
    property int step: 0

    readonly property bool turning: running && sight.seen
    readonly property int dots: 8

    implicitWidth: 16
    implicitHeight: 16

    OnScreen {
        id: sight
        anchors.fill: parent
    }

    Timer {
        interval: 1000 / spinner.dots
        repeat: true
        running: spinner.turning
        onTriggered: spinner.step = (spinner.step + 1) % spinner.dots
    }

    Item {
        anchors.fill: parent
        visible: spinner.running

        Repeater {
            model: spinner.dots

            Rectangle {
                required property int index

                readonly property real size: Math.max(2, Math.min(spinner.width, spinner.height) / 4.5)
                readonly property real reach: (Math.min(spinner.width, spinner.height) - size) / 2
                readonly property real angle: 2 * Math.PI * index / spinner.dots
                // How many steps behind the brightest dot this one is.
                readonly property int behind: (spinner.step - index + spinner.dots) % spinner.dots

                x: spinner.width / 2 + reach * Math.sin(angle) - size / 2
                y: spinner.height / 2 - reach * Math.cos(angle) - size / 2
                width: size
                height: size
                radius: size / 2
                color: spinner.color
                opacity: Math.max(0.2, 1 - behind * 0.16)
            }
        }
    }
}
