import QtQuick
import Vimbo

// The public ratings of a title, one pill each: IMDb, critics, audience, Metacritic. `media` holds
// the title's rating fields (imdbRating, imdbVotes, rottenTomatoes, tmdbRating, tmdbVotes,
// metascore). A compact row drops the vote counts and tightens the spacing.
Row {
    id: root

    property var media: ({})
    property bool compact: false

    spacing: compact ? 8 : 12

    Repeater {
        model: Ratings.pills(root.media, root.compact)

        delegate: RatingPill {
            required property var modelData

            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            label: modelData.label
            value: modelData.value
            detail: modelData.detail
            tint: Theme[modelData.tint]
        }
    }
}
