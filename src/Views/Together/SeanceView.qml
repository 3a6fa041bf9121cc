pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Regarder à deux": signed out, a callout; in a session, its card; otherwise joining by code and
// opening a session on a title of the library. What Vimbo does and does not do closes the page.
Item {
    id: screen

    readonly property SeancePage page: seancePage
    readonly property real padded: width - 2 * Theme.sectionPadding

    SeancePage {
        id: seancePage
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: column
            width: flick.width
            topPadding: Theme.chromeInset + 26
            spacing: 26

            Column {
                x: Theme.sectionPadding
                width: screen.padded
                spacing: 7

                Text {
                    text: "Regarder à deux"
                    font: Fonts.system(30, Font.Bold)
                    color: Theme.primaryText
                }
                Text {
                    width: parent.width
                    text: "Le même film, à la même seconde, chacun chez soi."
                    wrapMode: Text.WordWrap
                    font: Fonts.system(15)
                    color: Theme.secondaryText
                }
            }
            Callout {
                objectName: "signInCallout"
                x: Theme.sectionPadding
                width: Math.min(620, screen.padded)
                visible: seancePage.situation === WatchScreen.SignedOut
                symbol: "person.crop.circle.badge.exclamationmark"
                text: "Connectez‑vous à votre compte Vimbo pour ouvrir ou rejoindre une séance. C'est le compte qui relie les deux Vimbo entre eux."
            }
            SeanceCardView {
                objectName: "seanceCard"
                x: Theme.sectionPadding
                width: Math.min(720, screen.padded)
                visible: seancePage.situation === WatchScreen.InSession
            }
            SeanceJoin {
                objectName: "joinBlock"
                x: Theme.sectionPadding
                width: screen.padded
                visible: seancePage.situation === WatchScreen.Choosing
                page: seancePage
            }
            SeanceHost {
                objectName: "hostBlock"
                x: Theme.sectionPadding
                width: screen.padded
                visible: seancePage.situation === WatchScreen.Choosing
                page: seancePage
            }
            Text {
                objectName: "errorLine"
                x: Theme.sectionPadding
                width: screen.padded
                visible: seancePage.lastError !== ""
                text: seancePage.lastError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Fonts.caption
                color: Theme.gold
            }
            Column {
                x: Theme.sectionPadding
                width: screen.padded
                spacing: 11

                SectionHeader {
                    width: parent.width
                    title: "Ce que Vimbo fait, et ce qu'il ne fait pas"
                }
                Repeater {
                    model: [
                        ["Chacun lit son propre fichier.", "Vimbo ne diffuse aucune vidéo : il n'échange que des positions de lecture. C'est ce qui rend la séance nette des deux côtés, sans dépendre de votre débit."],
                        ["Chacun doit avoir le film pour le lire.", "Inutile de l'avoir avant de rejoindre : s'il manque chez vous, Vimbo vous propose de le télécharger dès que vous entrez le code."],
                        ["L'hôte donne le tempo.", "Quand il met en pause ou se déplace dans le film, les autres suivent. Un écart de moins de deux secondes est laissé tel quel : se recaler sans cesse gênerait plus que le décalage."]
                    ]

                    Column {
                        required property var modelData
                        width: Math.min(620, screen.padded)
                        spacing: 3

                        Text {
                            width: parent.width
                            text: parent.modelData[0]
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font: Fonts.system(13, Font.DemiBold)
                            color: Theme.primaryText
                        }
                        Text {
                            width: parent.width
                            text: parent.modelData[1]
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font: Fonts.caption
                            color: Theme.tertiaryText
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 60
            }
        }
    }
}
