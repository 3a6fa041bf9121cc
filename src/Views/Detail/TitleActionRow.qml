import QtQuick
import Vimbo

// The hero's action row: play, start over, trailer, watch together, favourite, dislike and the
// "…" menu. What each shows and does is the title actions' decision.
Row {
    id: row

    required property TitlePage page
    readonly property TitleActions actions: page.actions

    signal trailerRequested
    signal watchTogetherRequested

    spacing: 10

    TitleButton {
        objectName: "playButton"
        anchors.verticalCenter: parent.verticalCenter
        primary: true
        symbol: row.actions.playSymbol
        text: row.actions.playLabel
        enabled: row.actions.canPlay
        onClicked: row.actions.play()
    }
    TitleButton {
        objectName: "startOverButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.actions.canStartOver
        symbol: "gobackward"
        text: "Depuis le début"
        onClicked: row.actions.startOver()
    }
    TitleButton {
        anchors.verticalCenter: parent.verticalCenter
        visible: row.actions.hasTrailer
        symbol: "play.rectangle"
        text: "Bande-annonce"
        onClicked: row.trailerRequested()
    }
    // Names the session under way, whatever its title.
    WatchTogetherSheetModel {
        id: watchTogether
    }
    TitleButton {
        objectName: "watchTogetherButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: watchTogether.entrySymbol
        text: watchTogether.entryLabel
        help: "Synchroniser votre lecture avec quelqu'un d'autre"
        enabled: row.actions.canPlay
        onClicked: row.watchTogetherRequested()
    }
    TitleButton {
        objectName: "favoriteButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.actions.favorite ? "heart.fill" : "heart"
        symbolColor: row.actions.favorite ? Theme.accent : Theme.primaryText
        help: row.actions.favoriteHelp
        onClicked: row.actions.toggleFavorite()
    }
    TitleButton {
        objectName: "dislikeButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.actions.disliked ? "hand.thumbsdown.fill" : "hand.thumbsdown"
        symbolColor: row.actions.disliked ? Theme.gold : Theme.primaryText
        help: row.actions.dislikeHelp
        onClicked: row.actions.toggleDisliked()
    }
    TitleMenuButton {
        objectName: "titleMenuButton"
        anchors.verticalCenter: parent.verticalCenter
        page: row.page
    }
}
