import QtQuick
import Vimbo

// The top band of a library title's page: the shared hero with the action row and the resume
// stripe under the ratings.
TitleHeroFrame {
    id: hero

    required property TitlePage page

    signal trailerRequested
    signal watchTogetherRequested

    info: page.hero
    implicitHeight: 510

    TitleActionRow {
        page: hero.page
        onTrailerRequested: hero.trailerRequested()
        onWatchTogetherRequested: hero.watchTogetherRequested()
    }
    Row {
        objectName: "progressRow"
        visible: hero.page.actions.showsProgress
        spacing: 8

        ProgressStripe {
            anchors.verticalCenter: parent.verticalCenter
            width: 190
            height: 3.5
            fraction: hero.page.actions.progressFraction
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: hero.page.actions.remainingText
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.tertiaryText
        }
    }
}
