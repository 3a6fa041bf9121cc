pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// One transfer of the downloads screen: poster, title and badges, quality tags, the notice, the
// progress and the status line, and the command buttons, dimmed until the pointer or the keyboard
// comes. A click, Space or Return opens the title's page; the context menu (a secondary click, the
// Menu key or Shift+F10) holds the queue moves and the other commands. Tab stops on the row, then
// on each of its buttons.
Rectangle {
    id: row
    objectName: "downloadRow"

    required property var torrentId
    required property string title
    required property string posterURL
    required property real percentDone
    required property int wholePercent
    required property bool isComplete
    required property bool isStopped
    required property string episodeBadge
    required property var qualityTags
    required property string notice
    required property bool noticeIsProblem
    required property var statusItems
    required property string revealPath
    required property bool hasProblem

    required property DownloadsScreen screen

    readonly property bool hovering: hover.hovered

    implicitHeight: layout.implicitHeight + 28
    radius: 15
    color: isComplete ? Theme.withOpacity(Theme.fresh, hovering ? 0.20 : 0.13)
                      : (hovering ? Theme.surfaceStrong : Theme.surface)
    border.width: 1
    border.color: isComplete ? Theme.withOpacity(Theme.fresh, 0.45) : Qt.rgba(1, 1, 1, hovering ? 0.16 : 0.07)
    ToolTip.visible: hovering && !buttons.anyHovered
    ToolTip.text: "Ouvrir la fiche"
    ToolTip.delay: 900
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    // Held down, a key repeats: the page opens once.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat)
                row.screen.openDetail(row.torrentId)
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers & Qt.ShiftModifier)) {
            menu.popup(row, 14, row.height / 2)
        } else {
            event.accepted = false
        }
    }

    FocusRing {
        radius: row.radius + outset
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        acceptedButtons: Qt.LeftButton
        onTapped: if (!buttons.anyHovered)
            row.screen.openDetail(row.torrentId)
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Row {
        id: layout
        x: 14
        y: 14
        width: row.width - 28
        spacing: 16

        Item {
            id: poster
            width: 62
            height: 93
            anchors.verticalCenter: parent.verticalCenter

            RemoteImage {
                anchors.fill: parent
                url: row.posterURL
                maxPixel: 900
                symbol: "film"
            }
            Rectangle {
                anchors.fill: parent
                visible: row.percentDone > 0.01 && !row.isComplete
                gradient: Gradient {
                    GradientStop { position: 0.5; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                visible: row.percentDone > 0.01 && !row.isComplete
                text: row.wholePercent + " %"
                textFormat: Text.PlainText
                font: Fonts.system(10, Font.Bold)
                color: "white"
            }
            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                visible: row.isComplete
                width: 17
                height: 17
                radius: width / 2
                color: Theme.withOpacity(Theme.fresh, 0.92)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 9
                    color: "white"
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 8
                border.width: 1
                border.color: Theme.hairline
            }
        }

        Column {
            width: layout.width - poster.width - buttons.width - 2 * layout.spacing - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            Row {
                width: parent.width
                spacing: 8

                Text {
                    width: Math.min(implicitWidth, parent.width - badges.width - 8)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    textFormat: Text.PlainText
                    font: Fonts.system(15, Font.DemiBold)
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Row {
                    id: badges
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Badge {
                        visible: row.episodeBadge !== ""
                        text: row.episodeBadge
                        tint: Qt.rgba(1, 1, 1, 0.08)
                        foreground: Theme.secondaryText
                    }
                    Badge {
                        visible: row.isComplete
                        text: "Terminé"
                        tint: Theme.withOpacity(Theme.fresh, 0.18)
                        foreground: Theme.fresh
                    }
                }
            }
            Row {
                visible: row.qualityTags.length > 0
                spacing: 5
                Repeater {
                    model: row.qualityTags
                    Rectangle {
                        id: chip
                        required property string modelData
                        width: tag.implicitWidth + 12
                        height: tag.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(1, 1, 1, 0.06)
                        Text {
                            id: tag
                            anchors.centerIn: parent
                            text: chip.modelData
                            textFormat: Text.PlainText
                            font: Fonts.system(9.5, Font.Medium)
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
            Row {
                visible: row.notice !== ""
                width: parent.width
                spacing: 5
                SymbolIcon {
                    visible: row.noticeIsProblem
                    name: "exclamationmark.triangle"
                    size: 11
                    color: Theme.gold
                }
                Text {
                    width: parent.width - 16
                    text: row.notice
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.gold
                    wrapMode: Text.Wrap
                    maximumLineCount: row.noticeIsProblem ? 6 : 2
                    elide: Text.ElideRight
                }
            }
            ProgressStripe {
                width: Math.min(520, parent.width)
                height: 5
                fraction: row.percentDone
            }
            StatusLine {
                items: row.statusItems
            }
        }

        Row {
            id: buttons

            readonly property bool anyHovered: pause.hovering || reveal.hovering || retry.hovering || trash.hovering
            readonly property bool anyFocused: pause.activeFocus || reveal.activeFocus || retry.activeFocus
                                               || trash.activeFocus

            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            opacity: row.hovering || row.isComplete || row.activeFocus || anyFocused ? 1 : 0.45

            CircleActionButton {
                id: pause
                objectName: "pauseButton"
                visible: !row.isComplete
                size: 28
                symbol: row.isStopped ? "play.fill" : "pause.fill"
                toolTip: row.isStopped ? "Reprendre" : "Mettre en pause"
                onClicked: row.screen.togglePause(row.torrentId)
            }
            CircleActionButton {
                id: reveal
                objectName: "revealButton"
                visible: row.isComplete && row.revealPath !== ""
                size: 28
                symbol: "folder"
                toolTip: "Afficher dans le gestionnaire de fichiers"
                onClicked: row.screen.reveal(row.torrentId)
            }
            CircleActionButton {
                id: retry
                objectName: "retryButton"
                visible: row.hasProblem
                size: 28
                symbol: "arrow.triangle.2.circlepath"
                toolTip: "Chercher cette œuvre chez une autre source"
                onClicked: row.screen.retryElsewhere(row.torrentId)
            }
            CircleActionButton {
                id: trash
                objectName: "removeButton"
                size: 28
                symbol: "trash"
                toolTip: "Retirer"
                onClicked: row.screen.requestRemoval(row.torrentId)
            }
        }
    }

    FittingMenu {
        id: menu
        MenuItem { text: "Ouvrir la fiche"; onTriggered: row.screen.openDetail(row.torrentId) }
        MenuSeparator {}
        MenuItem { text: "Passer en tête"; onTriggered: row.screen.command(row.torrentId, "queue-move-top") }
        MenuItem { text: "Monter"; onTriggered: row.screen.command(row.torrentId, "queue-move-up") }
        MenuItem { text: "Descendre"; onTriggered: row.screen.command(row.torrentId, "queue-move-down") }
        MenuItem { text: "Reléguer à la fin"; onTriggered: row.screen.command(row.torrentId, "queue-move-bottom") }
        MenuSeparator {}
        PlainMenuItem {
            text: row.isStopped ? "Reprendre" : "Mettre en pause"
            onTriggered: row.screen.togglePause(row.torrentId)
        }
        MenuItem { text: "Vérifier les données"; onTriggered: row.screen.command(row.torrentId, "torrent-verify") }
        MenuSeparator {}
        MenuItem { text: "Retirer…"; onTriggered: row.screen.requestRemoval(row.torrentId) }
    }
}
