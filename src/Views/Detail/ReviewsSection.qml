pragma ComponentBehavior: Bound
import QtQuick
import Vimbo

// "Avis des spectateurs": what TMDB users wrote about the title, French-looking reviews first, six
// cards at most, a long one expandable. "Chargement des avis…" while they load; nothing at all
// without a review.
Item {
    id: section

    property string kind: "movie"
    property var tmdbID: 0
    readonly property alias model: reviews

    implicitHeight: reviews.isLoading ? loadingLine.implicitHeight : reviews.hasReviews ? panel.height : 0
    visible: implicitHeight > 0

    ReviewsSectionModel {
        id: reviews
        store: LibraryActions.store
        kind: section.kind
        tmdbID: section.tmdbID
    }

    Row {
        id: loadingLine
        objectName: "loadingLine"
        visible: reviews.isLoading
        spacing: 9

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Chargement des avis…"
            font: Fonts.caption
            color: Theme.tertiaryText
        }
    }

    GlassPanel {
        id: panel
        objectName: "panel"
        visible: !reviews.isLoading && reviews.hasReviews
        width: section.width
        height: cards.implicitHeight + 36
        radius: 18

        Column {
            id: cards
            x: 18
            y: 18
            width: panel.width - 36
            spacing: 13

            SectionHeader {
                width: parent.width
                title: "Avis des spectateurs"
                subtitle: reviews.subtitle
            }
            Repeater {
                model: reviews.cards
                delegate: AudienceReviewCard {
                    width: Math.min(820, cards.width)
                    onToggled: id => reviews.toggle(id)
                }
            }
        }
    }
}
