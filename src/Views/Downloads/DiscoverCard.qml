import QtQuick
import QtQuick.Controls
import Vimbo

// The tile of one catalogue title: a 168 × 252 poster with its marks (in the library, 4K, FR), the
// title and a meta row under it, and under the pointer the download or "in the library" line, the
// wish-list heart and "Voir la fiche". A click opens the title's page. Its required properties are
// the roles of a `CatalogueModel`. Given a width beyond 168 (a grid cell), the card stays centred
// in it and only the card itself answers the pointer.
Item {
    id: card

    required property var tmdbID
    required property string title
    required property string originalTitle
    required property string posterURL
    required property string kind
    required property string symbol
    required property string localID
    required property var meta
    required property int bestResolution
    required property string frenchLabel

    readonly property bool hovering: hover.hovered
    readonly property bool lifted: hovering && !Theme.reduceEffects
    readonly property bool owned: localID !== ""

    implicitWidth: 168
    implicitHeight: column.implicitHeight
    // Lifted above its neighbours in a row or a grid, so that its shadow falls over them.
    z: hovering ? 1 : 0
    Accessible.role: Accessible.Button
    Accessible.name: title
    ToolTip.visible: hovering
    ToolTip.text: title
    ToolTip.delay: 800

    DiscoverCardModel {
        id: actions
        store: LibraryActions.store
        appState: LibraryActions.appState
        tmdbID: card.tmdbID
        title: card.title
        originalTitle: card.originalTitle
        year: card.meta.length > 0 && /^\d+$/.test(card.meta[0]) ? parseInt(card.meta[0]) : 0
        posterURL: card.posterURL
        kind: card.kind
        localID: card.localID
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: 168
        spacing: 9

        HoverHandler {
            id: hover
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: actions.open()
        }

        Item {
            id: poster
            objectName: "poster"
            width: 168
            height: 252
            z: 1
            scale: card.lifted ? 1.035 : 1
            transform: Translate { y: card.lifted ? -5 : 0; Behavior on y { MotionAnimation { motion: Motion.hover } } }

            Behavior on scale {
                MotionAnimation { motion: Motion.hover }
            }

            SoftShadow {
                anchors.fill: parent
                visible: card.lifted
                radius: 13
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: card.posterURL
                    maxPixel: 900
                    symbol: card.symbol
                    title: card.title
                }
                Loader {
                    objectName: "veil"
                    anchors.fill: parent
                    active: card.hovering
                    sourceComponent: veil
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, card.hovering ? 0.26 : 0.09)
            }
            Column {
                objectName: "badges"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                spacing: 5

                StatusBadge {
                    anchors.right: parent.right
                    visible: card.owned
                    symbol: "checkmark"
                    glyph: "white"
                    fill: Theme.withOpacity(Theme.fresh, 0.9)
                }
                Badge {
                    anchors.right: parent.right
                    visible: card.bestResolution >= 2160
                    text: "4K"
                    tint: Qt.rgba(0, 0, 0, 0.55)
                    foreground: "white"
                }
                Badge {
                    anchors.right: parent.right
                    visible: card.frenchLabel !== ""
                    text: card.frenchLabel
                    tint: Qt.rgba(0, 0, 0, 0.55)
                    foreground: Theme.fresh
                }
            }
        }

        Column {
            width: 168
            spacing: 2

            Text {
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Row {
                spacing: 5
                Repeater {
                    model: card.meta
                    delegate: Row {
                        id: piece
                        required property int index
                        required property string modelData
                        spacing: 5
                        // A dot before every piece but a leading year.
                        Dot {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: piece.index > 0 || !/^\d+$/.test(piece.modelData)
                        }
                        Text {
                            text: piece.modelData
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
        }
    }

    Component {
        id: veil

        Item {
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.05) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
                }
            }
            Column {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 7

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: card.owned
                    spacing: 5
                    SymbolIcon {
                        name: "checkmark.circle.fill"
                        size: 11
                        color: Theme.fresh
                    }
                    Text {
                        text: "Dans la médiathèque"
                        font: Fonts.system(10.5, Font.DemiBold)
                        color: Theme.fresh
                    }
                }
                PrimaryButtonStyle {
                    objectName: "download"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !card.owned
                    text: "Télécharger"
                    symbol: "arrow.down.circle.fill"
                    symbolSize: 12
                    tint: "white"
                    foreground: "black"
                    font: Fonts.system(11.5, Font.DemiBold)
                    horizontalPadding: 12
                    verticalPadding: 6
                    onClicked: actions.download()
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    AbstractButton {
                        objectName: "wish"
                        width: 26
                        height: 26
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.visible: hovered
                        ToolTip.text: actions.wishToolTip
                        background: Rectangle {
                            radius: 13
                            color: Qt.rgba(1, 1, 1, 0.18)
                        }
                        contentItem: SymbolIcon {
                            name: actions.wished ? "heart.fill" : "heart"
                            size: 12
                            color: actions.wished ? Theme.accent : "white"
                        }
                        onClicked: actions.toggleWish()
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Voir la fiche"
                        font: Fonts.system(10)
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }
}
