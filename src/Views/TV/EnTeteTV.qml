pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// The TV screen's header for the focused title: its title, its facts with the IMDb rating, its
// synopsis and the play label (a label only, not a button). A new title's header rises 12 points
// into place as it fades in.
Item {
    id: header

    property string titleID
    property string titre
    property var faits: []
    property string note
    property string synopsis
    property string intitule
    property real echelle: 1

    implicitHeight: column.implicitHeight

    onTitleIDChanged: entering.restart()

    Column {
        id: column
        objectName: "headerColumn"
        x: 60 * header.echelle
        width: header.width - 120 * header.echelle
        spacing: 14 * header.echelle
        transform: Translate { id: shift }

        Text {
            objectName: "headerTitle"
            width: parent.width
            text: header.titre
            textFormat: Text.PlainText
            font: Fonts.system(62 * header.echelle, Font.Bold)
            color: "white"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.6)
        }
        Row {
            objectName: "facts"
            spacing: 12 * header.echelle

            Repeater {
                model: header.faits
                delegate: Row {
                    id: fact
                    required property string modelData
                    required property int index
                    spacing: 12 * header.echelle

                    Rectangle {
                        visible: fact.index > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 4 * header.echelle
                        height: width
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, 0.45)
                    }
                    Text {
                        text: fact.modelData
                        textFormat: Text.PlainText
                        font: Fonts.system(19 * header.echelle, Font.Medium)
                        color: Qt.rgba(1, 1, 1, 0.82)
                    }
                }
            }
            Rectangle {
                visible: header.note !== "" && header.faits.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 4 * header.echelle
                height: width
                radius: width / 2
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            Row {
                objectName: "rating"
                visible: header.note !== ""
                spacing: 4

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star.fill"
                    size: 13 * header.echelle
                    color: Theme.gold
                }
                Text {
                    text: header.note
                    textFormat: Text.PlainText
                    font: Fonts.system(19 * header.echelle, Font.Medium)
                    color: Theme.gold
                }
            }
        }
        Text {
            objectName: "synopsis"
            visible: header.synopsis !== ""
            width: Math.min(parent.width, 660 * header.echelle)
            text: header.synopsis
            textFormat: Text.PlainText
            font: Fonts.system(20 * header.echelle)
            color: Qt.rgba(1, 1, 1, 0.75)
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.2 + 4 * header.echelle
        }
        // The play label, with 6 points more above it than between the other parts.
        Item {
            width: label.width
            height: label.height + 6 * header.echelle

            Rectangle {
                id: label
                objectName: "playLabel"
                anchors.bottom: parent.bottom
                width: play.implicitWidth + 48 * header.echelle
                height: play.implicitHeight + 26 * header.echelle
                radius: height / 2
                color: "white"

                Row {
                    id: play
                    anchors.centerIn: parent
                    spacing: 11 * header.echelle

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "play.fill"
                        size: 17 * header.echelle
                        color: "black"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.intitule
                        textFormat: Text.PlainText
                        font: Fonts.system(19 * header.echelle, Font.DemiBold)
                        color: "black"
                    }
                }
            }
        }
    }

    ParallelAnimation {
        id: entering
        NumberAnimation { target: column; property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.InOutQuad }
        NumberAnimation { target: shift; property: "y"; from: 12; to: 0; duration: 400; easing.type: Easing.InOutQuad }
    }
}
