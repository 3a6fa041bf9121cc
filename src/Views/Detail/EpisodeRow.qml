import QtQuick
import QtQuick.Controls
import Vimbo

// One episode file of the seasons block: the still with its progress stripe and, under the
// pointer, a play button; the code, the title and the details with the file's badge; the overview,
// which a click unfolds; the resume hint; the watched toggle and the size. A double click plays the
// file, a secondary click offers the other actions.
Item {
    id: root

    required property string mediaID
    required property string fileID
    // Set by the list while the row lies in the visible part of the page: each arrival in view
    // checks the file's first bytes again.
    property bool inView: true

    readonly property bool hovering: hover.hovered
    property bool expanded: false

    implicitHeight: Math.max(thumbnail.height, texts.implicitHeight, trailing.implicitHeight) + 20

    onInViewChanged: {
        if (inView)
            episode.checkHollow();
    }
    Component.onCompleted: {
        if (inView)
            episode.checkHollow();
    }

    EpisodeRowModel {
        id: episode
        store: LibraryActions.store
        playback: LibraryActions.playback
        mediaID: root.mediaID
        fileID: root.fileID
    }

    Rectangle {
        anchors.fill: parent
        radius: 13
        color: root.hovering ? Theme.surface : Qt.rgba(1, 1, 1, 0.02)
        border.width: 1
        border.color: Qt.rgba(Theme.hairline.r, Theme.hairline.g, Theme.hairline.b,
                              Theme.hairline.a * (root.hovering ? 1 : 0.5))

        Behavior on color {
            ColorAnimation { duration: Motion.hover.duration }
        }
    }

    Rectangle {
        id: thumbnail
        objectName: "thumbnail"
        x: 10
        y: 10
        width: 150
        height: 84
        radius: 9
        color: Theme.surface
        clip: true

        RemoteImage {
            anchors.fill: parent
            url: episode.still
            maxPixel: 900
            symbol: "tv"
        }
        ProgressStripe {
            objectName: "stripe"
            visible: episode.stripeShown
            x: 6
            width: parent.width - 12
            height: 3
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            fraction: episode.stripeValue
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            opacity: root.hovering ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                MotionAnimation { motion: Motion.hover }
            }

            CircleActionButton {
                focusPolicy: Qt.NoFocus
                anchors.centerIn: parent
                symbol: "play.fill"
                prominent: true
                size: 30
                toolTip: episode.playTitle
                onClicked: episode.play()
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, root.hovering ? 0.22 : 0.08)
        }
    }

    Column {
        id: texts
        anchors.left: thumbnail.right
        anchors.leftMargin: 14
        anchors.right: trailing.left
        anchors.rightMargin: 8
        y: 10
        spacing: 5

        Row {
            id: titleLine
            width: parent.width
            spacing: 8

            Text {
                id: code
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: episode.episodeCode
                textFormat: Text.PlainText
                font: Fonts.system(11, Font.Bold)
                color: Theme.accentSoft
            }
            Text {
                objectName: "episodeTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleLine.width - (code.visible ? code.width + 8 : 0)
                                - (seen.visible ? seen.width + 8 : 0))
                text: episode.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            SymbolIcon {
                id: seen
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.watched
                name: "checkmark.circle.fill"
                size: 11
                color: Theme.fresh
            }
        }
        Row {
            objectName: "detailLine"
            spacing: 7

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: episode.runtimeText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
            Dot {
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.airDateText !== ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: episode.airDateText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
            Dot {
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.ratingText !== ""
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.ratingText !== ""
                spacing: 3

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star.fill"
                    size: 8
                    color: Theme.gold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: episode.ratingText
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.gold
                }
            }
            Dot {
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.badge !== ""
            }
            Row {
                objectName: "badge"
                anchors.verticalCenter: parent.verticalCenter
                visible: episode.badge !== ""
                spacing: 4

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: episode.badgeSymbol !== ""
                    name: episode.badgeSymbol
                    size: 10
                    color: Theme.gold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: episode.badge
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.gold
                }
            }
        }
        Item {
            objectName: "overview"
            width: parent.width
            height: overview.implicitHeight
            visible: episode.overview !== ""
            clip: true

            Behavior on height {
                MotionAnimation { motion: Motion.smooth }
            }

            Text {
                id: overview
                width: parent.width
                text: episode.overview
                textFormat: Text.PlainText
                font: Fonts.system(12)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: root.expanded ? 1000 : 2
                elide: Text.ElideRight
            }
            // It takes the row's presses: a double click plays here as anywhere on the row (its two
            // clicks fold the text and unfold it again).
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.expanded = !root.expanded
                onDoubleTapped: episode.play()
            }
        }
        Text {
            objectName: "resumeHint"
            visible: text !== ""
            text: episode.resumeHint
            textFormat: Text.PlainText
            font: Fonts.system(10.5, Font.Medium)
            color: Theme.accentSoft
        }
    }

    Column {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        spacing: 8

        SymbolIcon {
            objectName: "watchedToggle"
            anchors.right: parent.right
            name: episode.watched ? "checkmark.circle.fill" : "circle"
            size: 15
            color: episode.watched ? Theme.fresh : Theme.tertiaryText
            Accessible.role: Accessible.Button
            Accessible.name: episode.watchedToggleTitle
            ToolTip.visible: toggleHover.hovered
            ToolTip.text: episode.watchedToggleTitle
            ToolTip.delay: 600

            HoverHandler {
                id: toggleHover
                cursorShape: Qt.PointingHandCursor
            }
            Item {
                anchors.fill: parent
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: episode.toggleWatched()
                }
            }
        }
        Text {
            anchors.right: parent.right
            text: episode.sizeText
            textFormat: Text.PlainText
            font: Fonts.system(10)
            color: Theme.tertiaryText
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onDoubleTapped: episode.play()
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    FittingMenu {
        id: menu

        PlainMenuItem {
            text: episode.playTitle
            onTriggered: episode.play()
        }
        MenuItem {
            text: "Lire depuis le début"
            onTriggered: episode.playFromStart()
        }
        MenuSeparator {}
        PlainMenuItem {
            text: episode.watchedToggleTitle
            onTriggered: episode.toggleWatched()
        }
        MenuItem {
            text: "Marquer comme vu jusqu'ici"
            onTriggered: episode.markWatchedUpToHere()
        }
        MenuItem {
            text: "Afficher dans le gestionnaire de fichiers"
            onTriggered: episode.reveal()
        }
    }
}
