import QtQuick
import QtQuick.Controls
import Vimbo

// The tile of one library title: a 2:3 poster with status badges, a progress stripe and, under the
// pointer, a veil with play, favourite and page buttons; an optional two-line caption below. A
// click opens the title, a secondary click shows its menu, and it can be dragged onto a drop
// target. The card's content is `cardWidth` wide, centred in whatever width it is given. Its
// required properties are the roles of a `PosterModel`.
Item {
    id: root

    required property string mediaID
    required property string title
    required property string posterURL
    required property string symbol
    required property string caption
    required property bool favorite
    required property bool watched
    required property bool unidentified
    required property real progress
    required property string playTitle

    property real cardWidth: 150
    property bool showsTitle: true

    readonly property bool hovering: hover.hovered
    readonly property real artworkHeight: cardWidth * 1.5
    readonly property bool showsStripe: LibraryActions.settings ? LibraryActions.settings.showProgressOnPosters && progress > 0.005
                                                                : progress > 0.005
    readonly property bool lifted: hovering && !Theme.reduceEffects

    signal open
    signal play

    implicitWidth: cardWidth
    implicitHeight: content.implicitHeight
    // Tab stops on the card; Return or Space opens the title, as a click does.
    activeFocusOnTab: true
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()
    Accessible.role: Accessible.Button
    Accessible.name: title
    ToolTip.visible: hovering && hover.point.position.y > artworkHeight
    ToolTip.text: title
    ToolTip.delay: 800

    Column {
        id: content
        width: root.cardWidth
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 9

        Item {
            id: artwork
            objectName: "artwork"
            width: root.cardWidth
            height: root.artworkHeight
            z: 1
            scale: root.lifted ? 1.045 : 1
            transform: Translate { y: root.lifted ? -6 : 0; Behavior on y { MotionAnimation { motion: Motion.hover } } }

            Behavior on scale {
                MotionAnimation { motion: Motion.hover }
            }

            Drag.active: dragHandler.active
            Drag.dragType: Drag.Automatic
            Drag.supportedActions: Qt.CopyAction
            Drag.mimeData: ({ "com.vimbo.app.media": LibraryActions.dragPayload(root.mediaID) })
            Drag.imageSource: Artwork.source(root.posterURL, 600)

            // Made under the pointer only: a grid makes many cards and lifts one.
            Loader {
                anchors.fill: parent
                active: root.lifted
                sourceComponent: SoftShadow {
                    radius: 13
                }
            }
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: 13
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: root.posterURL
                    maxPixel: 600
                    symbol: root.symbol
                    title: root.title
                }
                Loader {
                    objectName: "stripe"
                    anchors.fill: parent
                    active: root.showsStripe
                    sourceComponent: Item {
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: parent.height * 0.4
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.72) }
                            }
                        }
                        ProgressStripe {
                            x: 9
                            width: parent.width - 18
                            height: 3.5
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 9
                            fraction: root.progress
                        }
                    }
                }
                Loader {
                    objectName: "veil"
                    anchors.fill: parent
                    active: root.hovering
                    sourceComponent: hoverOverlay
                }
            }
            FocusRing {
                target: root
                radius: 13 + outset
            }
            // The rim, brighter under the pointer.
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, root.hovering ? 0.26 : 0.09)
            }
            Column {
                objectName: "badges"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                spacing: 5

                StatusBadge {
                    visible: root.favorite
                    symbol: "heart.fill"
                    glyph: Theme.accent
                    fill: Qt.rgba(0, 0, 0, 0.45)
                }
                StatusBadge {
                    visible: root.watched
                    symbol: "checkmark"
                    glyph: "white"
                    fill: Theme.withOpacity(Theme.fresh, 0.85)
                }
                StatusBadge {
                    visible: root.unidentified
                    symbol: "questionmark"
                    glyph: "black"
                    fill: Theme.withOpacity(Theme.gold, 0.9)
                }
            }
        }
        Column {
            visible: root.showsTitle
            width: root.cardWidth
            spacing: 3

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
                objectName: "caption"
                width: parent.width
                text: root.caption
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
    DragHandler {
        id: dragHandler
        target: null
    }

    Component {
        id: hoverOverlay

        Item {
            objectName: "hoverButtons"

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.05) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.66) }
                }
            }
            Row {
                objectName: "buttons"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: root.progress > 0.005 ? 26 : 14
                spacing: 9

                CircleActionButton {
                    focusPolicy: Qt.NoFocus
                    symbol: "play.fill"
                    prominent: true
                    toolTip: root.playTitle
                    onClicked: root.play()
                }
                CircleActionButton {
                    focusPolicy: Qt.NoFocus
                    symbol: root.favorite ? "heart.fill" : "heart"
                    toolTip: root.favorite ? "Retirer des favoris" : "Ajouter aux favoris"
                    onClicked: LibraryActions.toggleFavorite(root.mediaID)
                }
                CircleActionButton {
                    focusPolicy: Qt.NoFocus
                    symbol: "info.circle"
                    toolTip: "Voir la fiche"
                    onClicked: root.open()
                }
            }
        }
    }

    MediaMenuHost {
        id: menuHost
        mediaID: root.mediaID
        mediaTitle: root.title
        onOpenRequested: root.open()
        onPlayRequested: root.play()
    }
}
