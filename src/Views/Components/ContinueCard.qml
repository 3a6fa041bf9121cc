import QtQuick
import QtQuick.Controls
import Vimbo

// A wide 16:9 card for a title being watched: its backdrop, the next episode, a progress stripe,
// and below the title and the time left; a play button under the pointer. A click opens the title,
// a secondary click shows its menu. Its required properties are the roles of a `PosterModel`.
Item {
    id: root

    required property string mediaID
    required property string title
    required property string posterURL
    required property string backdropURL
    required property string symbol
    required property string episodeLabel
    required property real continueFraction
    required property string remaining
    required property string playTitle

    property real cardWidth: 320
    property bool handlesActions: true

    readonly property bool hovering: hover.hovered
    readonly property bool lifted: hovering && !Theme.reduceEffects

    signal open
    signal play

    implicitWidth: cardWidth
    implicitHeight: column.implicitHeight
    // Tab stops on the card; Return or Space opens the title, as a click does.
    activeFocusOnTab: true
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()
    Accessible.role: Accessible.Button
    Accessible.name: title

    onOpen: if (handlesActions) LibraryActions.open(mediaID)
    onPlay: if (handlesActions) LibraryActions.play(mediaID)

    Column {
        id: column
        width: root.cardWidth
        spacing: 9

        Item {
            objectName: "picture"
            width: root.cardWidth
            height: root.cardWidth * 0.5625
            z: 1
            scale: root.lifted ? 1.025 : 1
            transform: Translate { y: root.lifted ? -4 : 0; Behavior on y { MotionAnimation { motion: Motion.hover } } }

            Behavior on scale {
                MotionAnimation { motion: Motion.hover }
            }

            SoftShadow {
                anchors.fill: parent
                visible: root.lifted
                radius: 13
            }
            FocusRing {
                target: root
                radius: 13 + outset
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: root.backdropURL !== "" ? root.backdropURL : root.posterURL
                    maxPixel: 900
                    symbol: root.symbol
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.height / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
                    }
                }
                Column {
                    x: 12
                    width: parent.width - 24
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    spacing: 6

                    Text {
                        objectName: "episode"
                        width: parent.width
                        visible: root.episodeLabel !== ""
                        text: root.episodeLabel
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.secondaryText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    ProgressStripe {
                        width: parent.width
                        height: 3.5
                        fraction: root.continueFraction
                    }
                }
                Item {
                    anchors.fill: parent
                    visible: opacity > 0
                    opacity: root.hovering ? 1 : 0

                    Behavior on opacity {
                        MotionAnimation { motion: Motion.hover }
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: Qt.rgba(0, 0, 0, 0.35)
                    }
                    CircleActionButton {
                        focusPolicy: Qt.NoFocus
                        anchors.centerIn: parent
                        symbol: "play.fill"
                        prominent: true
                        size: 44
                        toolTip: root.playTitle
                        onClicked: root.play()
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, root.hovering ? 0.24 : 0.08)
            }
        }
        Column {
            width: root.cardWidth
            spacing: 2

            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "remaining"
                width: parent.width
                text: root.remaining
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.open()
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        acceptedButtons: Qt.RightButton
        onTapped: menuHost.show()
    }

    MediaMenuHost {
        id: menuHost
        mediaID: root.mediaID
        mediaTitle: root.title
        confirmMessage: ""
        onOpenRequested: root.open()
        onPlayRequested: root.play()
    }
}
