import QtQuick
import Vimbo

// The spotlight banner: the title's backdrop settling from a slight zoom, its title, metadata line
// and overview rising into place, and play, details and favourite buttons. The texts and labels
// come from the store's current record of the title, so they follow its marks and progress. Out of
// sight (`live` false) nothing moves: a title that arrives then is simply in place.
Item {
    id: banner

    property string mediaID
    property real scaleFactor: 1
    property bool live: true

    property real zoom: 1

    readonly property HeroModel hero: hero

    implicitHeight: 470 * scaleFactor
    height: implicitHeight
    clip: true

    HeroModel {
        id: hero
        store: LibraryActions.store
        player: LibraryActions.player
        mediaID: banner.mediaID
    }

    onMediaIDChanged: enter()
    Component.onCompleted: enter()
    onLiveChanged: if (!live) rest()

    // A title enters with its text hidden at once, then fading in and rising on the next turn,
    // while its image settles from a slight zoom.
    function enter() {
        if (!live) {
            rest()
            return
        }
        entrance.restart()
        zoomAnimation.stop()
        if (Theme.reduceEffects) {
            zoom = 1
            return
        }
        zoom = 1.05
        zoomAnimation.start()
    }

    function rest() {
        entrance.complete()
        zoomAnimation.complete()
        zoom = 1
    }

    SequentialAnimation {
        id: entrance
        PropertyAction { target: texts; property: "opacity"; value: 0 }
        PropertyAction { target: rise; property: "y"; value: 18 }
        // The next turn, then the shared entrance's own delay.
        PauseAnimation { duration: 20 + 80 }
        ParallelAnimation {
            MotionAnimation { target: texts; property: "opacity"; to: 1; motion: Motion.appear }
            MotionAnimation { target: rise; property: "y"; to: 0; motion: Motion.appear }
        }
    }
    NumberAnimation {
        id: zoomAnimation
        target: banner
        property: "zoom"
        to: 1
        duration: 1100
        easing.type: Easing.OutQuad
    }

    Item {
        objectName: "imageLayer"
        anchors.fill: parent
        scale: Theme.reduceEffects ? 1 : banner.zoom

        RemoteImage {
            anchors.fill: parent
            url: hero.imageURL
            maxPixel: 900
            symbol: hero.symbol
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
                GradientStop { position: 0.14; color: "transparent" }
                GradientStop { position: 0.6; color: Theme.withOpacity(Theme.canvasBottom, 0.55) }
                GradientStop { position: 1; color: Theme.withOpacity(Theme.canvasBottom, 0.98) }
            }
        }
        Rectangle {
            width: parent.width / 2
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.withOpacity(Theme.canvasBottom, 0.9) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Column {
        id: texts
        objectName: "texts"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 34
        anchors.rightMargin: 34
        anchors.bottomMargin: 30
        spacing: 14
        transform: Translate {
            id: rise
        }

        Text {
            objectName: "title"
            width: Math.min(parent.width, 900)
            text: hero.title
            textFormat: Text.PlainText
            font: Fonts.hero
            color: Theme.primaryText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.5)
        }
        MetaLine {
            certification: hero.certification
            text: hero.metaText
        }
        Text {
            visible: hero.hasOverview
            width: Math.min(parent.width, 560)
            text: hero.overview
            textFormat: Text.PlainText
            font: Fonts.system(14)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Row {
            topPadding: 2
            spacing: 11

            PrimaryButtonStyle {
                objectName: "play"
                text: hero.playLabel
                symbol: hero.playSymbol
                tint: "white"
                foreground: "black"
                onClicked: hero.isPlayingHere ? hero.bringPlayerForward() : LibraryActions.play(banner.mediaID)
            }
            SecondaryButtonStyle {
                objectName: "details"
                text: "Détails"
                symbol: "info.circle"
                onClicked: LibraryActions.open(banner.mediaID)
            }
            SecondaryButtonStyle {
                objectName: "favorite"
                text: hero.favoriteLabel
                symbol: hero.favoriteSymbol
                onClicked: LibraryActions.toggleFavorite(banner.mediaID)
            }
        }
    }
}
