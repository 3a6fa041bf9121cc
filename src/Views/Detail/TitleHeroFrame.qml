import QtQuick
import Vimbo

// The top band of a title page: the backdrop fading into the canvas, and over its lower part the
// poster, the titles, the meta line and the ratings, with the page's own blocks above the titles
// (`above`) and under the ratings (the children). The backdrop settles from a slight zoom and the
// front block rises into place the first time only.
Item {
    id: hero

    // title, originalTitle, metaLine, certification, posterURL, backdropURL, symbol, ratings.
    required property var info
    property real posterWidth: 188
    property real posterHeight: 282
    property int backdropPixels: 1800
    property bool appeared: false

    property alias above: aboveTitles.data
    default property alias below: belowRatings.data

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
            maxPixel: hero.backdropPixels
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
            width: hero.posterWidth
            height: hero.posterHeight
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
            id: texts
            anchors.bottom: parent.bottom
            width: front.width - hero.posterWidth - front.spacing
            spacing: 12

            Column {
                id: aboveTitles
                width: parent.width
                spacing: 12
            }
            Text {
                visible: text !== ""
                width: parent.width
                text: hero.info.originalTitle
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
                elide: Text.ElideRight
            }
            Text {
                objectName: "heroTitle"
                width: parent.width
                text: hero.info.title
                textFormat: Text.PlainText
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
                    textFormat: Text.PlainText
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
            }
            RatingRow {
                media: hero.info.ratings
            }
            Column {
                id: belowRatings
                width: parent.width
                spacing: 12
            }
        }
    }
}
