import QtQuick
import Vimbo

// The similar titles of a title page: library titles sharing a genre as posters, then the
// catalogue's recommendations as cards, or "Recherche de titres proches…" while they load.
Column {
    id: section

    property var container: App
    property string kind: "movie"
    property var tmdbID: 0
    property var excluding: 0
    property var genres: []
    property string localID

    readonly property alias model: similar

    spacing: 20

    SimilarTitlesModel {
        id: similar
        container: section.container
        kind: section.kind
        tmdbID: section.tmdbID
        excluding: section.excluding
        genres: section.genres
        localID: section.localID
    }

    PosterRow {
        width: section.width
        visible: similar.fromLibrary.count > 0
        title: "Dans votre médiathèque"
        subtitle: similar.sharedGenresLabel
        posterWidth: similar.cardWidth
        model: similar.fromLibrary
    }
    Row {
        objectName: "loadingLine"
        visible: similar.isLoading
        x: 34
        spacing: 9

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Recherche de titres proches…"
            font: Fonts.caption
            color: Theme.tertiaryText
        }
    }
    SuggestionRow {
        width: section.width
        visible: !similar.isLoading && count > 0
        title: "Dans le même esprit"
        subtitle: "Ce qui plaît à ceux qui ont aimé ce titre"
        model: similar.entries
    }
}
