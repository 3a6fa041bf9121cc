import QtQuick
import Vimbo

// The top band of a catalogue title's page: the shared hero under the "Pas dans la médiathèque"
// badge, with the owned notice when the library holds the title, and the actions: download, wish
// list, trailer and the TMDB page. No button is ever disabled.
TitleHeroFrame {
    id: hero

    required property RemoteDetailModel page

    signal trailerRequested

    info: page.hero
    implicitHeight: 490
    posterWidth: 176
    posterHeight: 264
    backdropPixels: 900

    above: Badge {
        text: "Pas dans la médiathèque"
        tint: Theme.withOpacity(Theme.accent, 0.22)
        foreground: Theme.accentSoft
    }

    OwnedNotice {
        width: parent.width
        visible: hero.page.owned
        sentence: hero.page.ownedSentence
        onOpenRequested: hero.page.openLibraryPage()
    }
    Row {
        objectName: "remoteActions"
        spacing: 10

        TitleButton {
            objectName: "downloadButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.down.circle.fill"
            text: hero.page.downloadLabel
            onClicked: hero.page.download()
        }
        TitleButton {
            objectName: "wishButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: hero.page.wishSymbol
            text: hero.page.wishLabel
            onClicked: hero.page.toggleWish()
        }
        TitleButton {
            anchors.verticalCenter: parent.verticalCenter
            visible: hero.page.hasTrailer
            symbol: "play.rectangle"
            text: "Bande-annonce"
            onClicked: hero.trailerRequested()
        }
        TitleButton {
            objectName: "tmdbButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: hero.page.tmdbAddress !== ""
            symbol: "safari"
            help: "Ouvrir sur TMDB"
            onClicked: hero.page.openTMDB()
        }
    }
}
