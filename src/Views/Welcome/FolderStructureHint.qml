import QtQuick
import Vimbo

// The expected layout: a root holding "Films" (a loose film, a film in its own folder) and
// "Series" (a folder per series, one per season, episodes named with their code).
Rectangle {
    id: hint

    readonly property var rows: [
        { name: "MaMédiathèque", symbol: "folder.fill", indent: 0 },
        { name: "Films", symbol: "folder", indent: 1 },
        { name: "Interstellar (2014).mkv", symbol: "film", indent: 2 },
        { name: "Dune Part Two 2024 2160p", symbol: "folder", indent: 2 },
        { name: "Series", symbol: "folder", indent: 1 },
        { name: "Severance", symbol: "folder", indent: 2 },
        { name: "Saison 1", symbol: "folder", indent: 3 },
        { name: "S01E01 - Bonne chance.mkv", symbol: "tv", indent: 4 }
    ]

    implicitWidth: tree.implicitWidth + 26
    implicitHeight: tree.implicitHeight + 26
    radius: 11
    color: Qt.rgba(0, 0, 0, 0.3)
    border.width: 1
    border.color: Theme.hairline

    Column {
        id: tree
        x: 13
        y: 13
        spacing: 3

        Repeater {
            model: hint.rows
            delegate: Row {
                required property var modelData
                leftPadding: 16 * modelData.indent
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData.symbol
                    size: 10
                    color: Theme.tertiaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.name
                    textFormat: Text.PlainText
                    font: Fonts.monospaced(11)
                    color: Theme.secondaryText
                }
            }
        }
    }
}
