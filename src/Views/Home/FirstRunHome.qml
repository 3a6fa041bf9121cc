import QtQuick
import QtQuick.Controls
import Vimbo

// The home of an empty library: this week's first trending film (or a welcome text until it comes),
// the three getting-started steps, then the latest releases and the trending films and series.
Flickable {
    id: page

    property var container: App
    property HomeRow newsRow: null

    signal settingsRequested(string settingsPage)

    readonly property alias model: firstRun

    contentHeight: column.height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    FirstRunModel {
        id: firstRun
        container: page.container
        onSettingsRequested: settingsPage => page.settingsRequested(settingsPage)
    }
    Component.onCompleted: firstRun.appear()

    Column {
        id: column
        width: page.width
        spacing: 32

        Loader {
            width: parent.width
            sourceComponent: firstRun.hasFeature ? feature : welcome
        }
        GettingStartedSteps {
            x: 34
            width: parent.width - 68
            model: firstRun
        }
        SuggestionRow {
            width: parent.width
            title: "Nouveautés"
            subtitle: "Repérées chez vos sources"
            model: page.newsRow ? page.newsRow.entries : null
            isLoading: page.newsRow ? page.newsRow.isLoading : false
            seeAll: page.newsRow ? function() { page.newsRow.seeAll() } : null
        }
        SuggestionRow {
            width: parent.width
            title: "Les films du moment"
            subtitle: "Ce que le monde regarde cette semaine"
            model: firstRun.films
            isLoading: firstRun.isLoading
        }
        SuggestionRow {
            width: parent.width
            title: "Les séries du moment"
            subtitle: "À commencer ce soir"
            model: firstRun.series
            isLoading: firstRun.isLoading
        }
        Item {
            width: 1
            height: 70 - column.spacing
        }
    }

    Component {
        id: welcome

        Column {
            topPadding: Theme.chromeInset + 18
            leftPadding: 34
            rightPadding: 34
            spacing: 8

            Text {
                text: "Bienvenue dans Vimbo"
                font: Fonts.title
                color: Theme.primaryText
            }
            Text {
                width: Math.min(620, page.width - 68)
                text: "Votre médiathèque est encore vide. En attendant, voici ce qui se regarde en ce moment — et les trois choses à faire pour retrouver vos propres films."
                font: Fonts.body
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }

    Component {
        id: feature

        Item {
            objectName: "feature"
            height: (LibraryActions.appState && LibraryActions.appState.forceTVMode ? 1.45 : 1) * 430
            clip: true

            RemoteImage {
                anchors.fill: parent
                url: firstRun.featureImage
                maxPixel: 900
                symbol: firstRun.featureSymbol
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
                    GradientStop { position: 0.14; color: "transparent" }
                    GradientStop { position: 0.6; color: Theme.withOpacity(Theme.canvasBottom, 0.55) }
                    GradientStop { position: 1; color: Theme.withOpacity(Theme.canvasBottom, 0.98) }
                }
            }
            Rectangle {
                width: parent.width / 2
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.withOpacity(Theme.canvasBottom, 0.9) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 34
                anchors.rightMargin: 34
                anchors.bottomMargin: 26
                spacing: 13

                Text {
                    text: "Pour commencer"
                    font: Fonts.system(11.5, Font.DemiBold)
                    color: Theme.accentSoft
                }
                Text {
                    width: Math.min(parent.width, 900)
                    text: firstRun.featureTitle
                    textFormat: Text.PlainText
                    font: Fonts.hero
                    color: Theme.primaryText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    style: Text.Raised
                    styleColor: Qt.rgba(0, 0, 0, 0.5)
                }
                Row {
                    spacing: 8
                    Repeater {
                        model: firstRun.featureMeta
                        delegate: Text {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            font: Fonts.caption
                            color: Theme.secondaryText
                        }
                    }
                }
                Text {
                    visible: firstRun.featureOverview !== ""
                    width: Math.min(parent.width, 560)
                    text: firstRun.featureOverview
                    textFormat: Text.PlainText
                    font: Fonts.body
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Row {
                    topPadding: 2
                    spacing: 10
                    PrimaryButtonStyle {
                        text: "Voir la fiche"
                        symbol: "info.circle"
                        tint: "white"
                        foreground: "black"
                        onClicked: firstRun.openFeature()
                    }
                    SecondaryButtonStyle {
                        objectName: "wish"
                        text: firstRun.wishLabel
                        symbol: firstRun.wishSymbol
                        onClicked: firstRun.toggleFeatureWish()
                    }
                }
            }
        }
    }
}
