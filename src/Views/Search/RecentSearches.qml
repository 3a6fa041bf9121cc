pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Recherches récentes": the submitted searches as chips, newest first, the one typed now
// highlighted; a chip searches its text again, "Effacer" forgets them all. Hidden without any.
Column {
    id: block

    required property SearchResultsModel search

    objectName: "recentSearches"
    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    readonly property bool shows: search.recentSearches.length > 0
    visible: shows
    height: shows ? implicitHeight : 0
    spacing: 8

    Item {
        x: Theme.sectionPadding
        width: block.width - 2 * Theme.sectionPadding
        height: Math.max(label.implicitHeight, clear.implicitHeight)

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: "RECHERCHES RÉCENTES"
            font: Fonts.system(10.5, Font.DemiBold)
            color: Theme.tertiaryText
        }
        Text {
            id: clear
            objectName: "clearRecent"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Effacer"
            font: Fonts.caption
            color: Theme.accentSoft
            opacity: clearHover.hovered ? 0.8 : 1
            Accessible.role: Accessible.Button
            Accessible.name: text

            HoverHandler {
                id: clearHover
                cursorShape: Qt.PointingHandCursor
            }
            Item {
                anchors.fill: parent
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: block.search.clearRecentSearches()
                }
            }
        }
    }

    ListView {
        objectName: "chips"
        width: block.width
        height: 2 + 28 + 2
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding
        clip: false
        boundsBehavior: Flickable.StopAtBounds
        model: block.search.recentSearches

        delegate: GlassPanel {
            id: chip

            required property var modelData

            y: 2
            width: chipText.implicitWidth + 24
            height: chipText.implicitHeight + 12
            radius: 20
            tint: modelData.current ? Theme.accent : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.text

            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.modelData.text
                textFormat: Text.PlainText
                font: Fonts.caption
                color: chip.modelData.current ? Theme.primaryText : Theme.secondaryText
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: block.search.chooseRecentSearch(chip.modelData.text)
            }
        }
    }
}
