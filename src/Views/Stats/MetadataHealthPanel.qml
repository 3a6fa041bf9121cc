pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "État des métadonnées": titles per identification state, and the refresh of what is missing.
GlassPanel {
    id: panel

    property LibraryStore store: LibraryActions.store
    readonly property MetadataHealth model: health

    radius: 18
    implicitHeight: column.implicitHeight + 36

    function tint(name) {
        switch (name) {
        case "fresh": return Theme.fresh
        case "gold": return Theme.gold
        case "accent": return Theme.accent
        }
        return Theme.secondaryText
    }

    MetadataHealth {
        id: health
        store: panel.store
    }

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12

        SectionHeader {
            width: parent.width
            title: "État des métadonnées"
            subtitle: "Identification via TMDB et OMDb"
        }
        Row {
            id: tiles
            width: parent.width
            spacing: 12

            Repeater {
                model: health.tiles
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    width: (tiles.width - 36) / 4
                    height: texts.implicitHeight + 24
                    radius: 11
                    color: Theme.surface

                    Column {
                        id: texts
                        anchors.centerIn: parent
                        spacing: 4

                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tile.modelData.count
                            textFormat: Text.PlainText
                            font: Fonts.system(19, Font.DemiBold)
                            color: panel.tint(tile.modelData.tint)
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            font: Fonts.system(10)
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
        }
        SecondaryButtonStyle {
            objectName: "refresh"
            text: "Actualiser les métadonnées manquantes"
            enabled: health.canRefresh
            opacity: enabled ? 1 : 0.45
            onClicked: health.refresh()
        }
    }
}
