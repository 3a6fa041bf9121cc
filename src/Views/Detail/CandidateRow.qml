import QtQuick
import Vimbo

// One TMDB candidate of the re-identification sheet: poster, title with its year and rating, the
// original title when it differs, three lines of synopsis, and "Choisir".
Rectangle {
    id: row

    property var candidate: ({})

    signal chosen

    implicitHeight: Math.max(81, texts.implicitHeight) + 22
    radius: 11
    color: hover.hovered ? Theme.surfaceStrong : Theme.surface

    HoverHandler {
        id: hover
    }
    Rectangle {
        id: poster
        x: 11
        y: 11
        width: 54
        height: 81
        radius: 6
        color: Theme.surface
        clip: true

        RemoteImage {
            anchors.fill: parent
            url: row.candidate.posterURL
            maxPixel: 900
            symbol: "film"
        }
    }
    Column {
        id: texts
        anchors.left: poster.right
        anchors.leftMargin: 12
        anchors.right: choose.left
        anchors.rightMargin: 12
        y: 11
        spacing: 4

        Row {
            spacing: 8
            width: parent.width

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - (year.visible ? year.width + 8 : 0)
                                - (rating.visible ? rating.width + 8 : 0))
                text: row.candidate.title
                textFormat: Text.PlainText
                font: Fonts.cardTitle
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Badge {
                id: year
                anchors.verticalCenter: parent.verticalCenter
                visible: row.candidate.year !== ""
                text: row.candidate.year
                tint: Theme.surfaceStrong
                foreground: Theme.secondaryText
            }
            Text {
                id: rating
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: row.candidate.rating
                textFormat: Text.PlainText
                font: Fonts.system(10.5, Font.DemiBold)
                color: Theme.gold
            }
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: row.candidate.originalTitle
            textFormat: Text.PlainText
            font: Fonts.system(11)
            color: Theme.tertiaryText
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: row.candidate.overview
            textFormat: Text.PlainText
            font: Fonts.system(11.5)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
    PrimaryButtonStyle {
        id: choose
        anchors.right: parent.right
        anchors.rightMargin: 11
        y: 11
        text: "Choisir"
        tint: "white"
        foreground: "black"
        onClicked: row.chosen()
    }
}
