pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Distribution": the title's cast as a row of round portraits, scrolling sideways, made as they
// come into view. A click opens the person's filmography above the page.
Column {
    id: section

    // Faces as the title pages make them: personID, name, character, photo, help.
    required property var cast

    signal personChosen(var personID, string name)

    spacing: 13

    SectionHeader {
        x: Theme.sectionPadding
        width: section.width - 2 * Theme.sectionPadding
        title: "Distribution"
    }
    ListView {
        id: faces
        objectName: "castRow"
        width: section.width
        height: 168
        orientation: ListView.Horizontal
        spacing: 18
        leftMargin: 34
        rightMargin: 34
        topMargin: 4
        bottomMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: section.cast

        delegate: CastFace {
            required property var modelData

            // Each whole face is centred: a shorter label puts its portrait a little lower.
            y: (faces.height - faces.topMargin - faces.bottomMargin - height) / 2
            member: modelData
            onClicked: section.personChosen(modelData.personID, modelData.name)
        }
    }
}
