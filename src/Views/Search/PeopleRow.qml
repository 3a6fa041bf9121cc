pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Personnes": the people TMDB found for the text, at most twelve round portraits in a sideways
// row; a portrait opens the person's filmography. Hidden when nobody was found.
Column {
    id: row

    required property SearchResultsModel search

    objectName: "peopleRow"
    // Folded by its own condition, not by a hidden ancestor: a screen kept beneath another keeps
    // its layout.
    readonly property bool shows: search.people.count > 0
    visible: shows
    height: shows ? implicitHeight : 0
    spacing: 11

    SectionHeader {
        x: Theme.sectionPadding
        width: row.width - 2 * Theme.sectionPadding
        title: "Personnes"
        subtitle: "Ouvrez une fiche pour voir toute sa filmographie"
    }

    ListView {
        id: tiles
        objectName: "people"
        width: row.width
        height: contentItem.childrenRect.height
        orientation: ListView.Horizontal
        spacing: 16
        leftMargin: Theme.sectionPadding
        rightMargin: Theme.sectionPadding
        clip: false
        boundsBehavior: Flickable.StopAtBounds
        model: row.search.people

        delegate: PersonTile {
            required property int index

            onClicked: row.search.openPerson(index)
        }
    }
}
