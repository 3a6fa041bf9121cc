pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// One rail of the TV screen: its title (with the number of titles while it holds the focus) over
// a lazily built row of poster tiles. The active row scrolls its focused tile to the leading edge;
// a row that is not active is dimmed, shows no focused tile and keeps its scroll position.
Item {
    id: row

    property string titre
    property var tuiles // a TuilesTVModel
    property bool active: false
    property real largeurAffiche: 132
    property real echelle: 1
    property int focalisee: 0

    signal choisir(int colonne)

    opacity: active ? 1 : 0.42

    Behavior on opacity {
        NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
    }

    onFocaliseeChanged: if (active) tiles.scrollTo(focalisee)
    onActiveChanged: if (active) tiles.scrollTo(focalisee)

    // A list changed in place (a search narrowed) keeps no scroll of the list it was.
    Connections {
        target: row.tuiles
        function onCountChanged() {
            tiles.forceLayout()
            if (row.active)
                tiles.scrollTo(row.focalisee)
        }
    }

    Column {
        anchors.fill: parent
        spacing: 12 * row.echelle

        Row {
            x: 60 * row.echelle
            spacing: 10 * row.echelle

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.titre
                textFormat: Text.PlainText
                font: Fonts.system(22 * row.echelle, Font.DemiBold)
                color: Qt.rgba(1, 1, 1, row.active ? 1 : 0.5)
            }
            Rectangle {
                objectName: "count"
                anchors.verticalCenter: parent.verticalCenter
                width: count.implicitWidth + 18
                height: count.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.14)
                opacity: row.active ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
                }

                Text {
                    id: count
                    anchors.centerIn: parent
                    text: row.tuiles ? row.tuiles.count : 0
                    textFormat: Text.PlainText
                    font: Fonts.system(14 * row.echelle, Font.Medium)
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
        }

        ListView {
            id: tiles
            objectName: "tiles"

            // The tile at `column` to the leading edge, past the row's padding.
            function scrollTo(column) {
                if (column < 0 || column >= count)
                    return
                const target = column * (row.largeurAffiche + spacing) - leftMargin
                const last = Math.max(-leftMargin, contentWidth + rightMargin - width)
                scroll.to = Math.max(-leftMargin, Math.min(target, last))
                scroll.restart()
            }

            width: parent.width
            height: 1.5 * row.largeurAffiche + 22 * row.echelle + 28 * row.echelle
            orientation: ListView.Horizontal
            spacing: 18 * row.echelle
            leftMargin: 60 * row.echelle
            rightMargin: 60 * row.echelle
            topMargin: 14 * row.echelle
            bottomMargin: 14 * row.echelle
            // The focused tile grows over the row's edges.
            clip: false
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            model: row.tuiles
            reuseItems: true
            cacheBuffer: row.largeurAffiche * 4

            NumberAnimation {
                id: scroll
                target: tiles
                property: "contentX"
                duration: 280
                easing.type: Easing.OutQuad
            }

            delegate: AfficheTV {
                required property int index
                required title
                required posterURL
                required symbol
                required reprise
                required fraction

                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                largeur: row.largeurAffiche
                echelle: row.echelle
                focalisee: row.active && index === row.focalisee
                onClicked: row.choisir(index)
            }
        }
    }
}
