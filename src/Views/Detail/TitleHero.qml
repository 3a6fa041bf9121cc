import QtQuick
import Vimbo

// The top band of a title page: the backdrop fading into the canvas, and over its lower part the
// poster, the titles, the meta line, the ratings, the action row and the resume stripe. The
// backdrop settles from a slight zoom and the front block rises into place the first time only.
Item {
    id: hero

    required property TitlePage page
    readonly property var info: page.hero
    property bool appeared: false

    signal trailerRequested
    signal watchTogetherRequested

    implicitHeight: 510
    clip: true

    Component.onCompleted: appeared = true

    Item {
        id: backdrop
        anchors.fill: parent
        scale: hero.appeared || Theme.reduceEffects ? 1 : 1.05

        Behavior on scale {
            MotionAnimation { motion: Motion.cinematic }
        }

        RemoteImage {
            anchors.fill: parent
            url: hero.info.backdropURL
            maxPixel: 1800
            symbol: hero.info.symbol
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
                GradientStop { position: 0.14; color: "transparent" }
                GradientStop { position: 0.55; color: Theme.withOpacity(Theme.canvasBottom, 0.6) }
                GradientStop { position: 1; color: Theme.canvasBottom }
            }
        }
    }

    Row {
        id: front
        objectName: "heroFront"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 34
        anchors.rightMargin: 34
        anchors.bottomMargin: hero.appeared ? 26 : 10
        spacing: 24
        opacity: hero.appeared ? 1 : 0

        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: 60 }
                MotionAnimation { motion: Motion.appear }
            }
        }
        Behavior on anchors.bottomMargin {
            SequentialAnimation {
                PauseAnimation { duration: 60 }
                MotionAnimation { motion: Motion.appear }
            }
        }

        Item {
            width: 188
            height: 282
            anchors.bottom: parent.bottom

            SoftShadow {
                anchors.fill: parent
                radius: 14
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                clip: true

                RemoteImage {
                    anchors.fill: parent
                    url: hero.info.posterURL
                    maxPixel: 900
                    symbol: hero.info.symbol
                    title: hero.info.title
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.16)
            }
        }

        Column {
            anchors.bottom: parent.bottom
            width: front.width - 188 - front.spacing
            spacing: 12

            Text {
                visible: text !== ""
                width: parent.width
                text: hero.info.originalTitle
                font: Fonts.caption
                color: Theme.tertiaryText
                elide: Text.ElideRight
            }
            Text {
                objectName: "heroTitle"
                width: parent.width
                text: hero.info.title
                font: Fonts.hero
                color: Theme.primaryText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.5)
            }
            Row {
                spacing: 8

                Badge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: hero.info.certification !== ""
                    text: hero.info.certification
                    tint: Theme.surfaceStrong
                    foreground: Theme.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: hero.info.metaLine
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
            }
            RatingRow {
                media: hero.info.ratings
            }
            TitleActionRow {
                page: hero.page
                onTrailerRequested: hero.trailerRequested()
                onWatchTogetherRequested: hero.watchTogetherRequested()
            }
            Row {
                objectName: "progressRow"
                visible: hero.page.actions.showsProgress
                spacing: 8

                ProgressStripe {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 190
                    height: 3.5
                    fraction: hero.page.actions.progressFraction
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: hero.page.actions.remainingText
                    font: Fonts.caption
                    color: Theme.tertiaryText
                }
            }
        }
    }
}
