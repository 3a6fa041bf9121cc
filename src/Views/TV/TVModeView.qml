import QtQuick
import QtQuick.Controls
import Vimbo

// The full-screen TV mode: the focused title's backdrop and header over the rails of posters,
// the rail marks, the search bar while searching, the empty state of an empty library and the
// questionnaire over everything while it is open. Keys, clicks and the idle countdown go through
// the view model; the controller keeps every piece of navigation state.
FocusScope {
    id: view

    property var container: App

    readonly property alias tv: tvModel
    readonly property real e: tvModel.echelle
    readonly property real h: tvModel.hauteurDeRangee

    TVModeModel {
        id: tvModel
        container: view.container
        hauteur: view.height
        onEnviesOuvertesChanged: if (!enviesOuvertes) view.forceActiveFocus()
    }

    focus: true
    Keys.onPressed: event => {
        const outcome = tvModel.touche(event.key, event.modifiers, event.text, event.isAutoRepeat)
        event.accepted = outcome !== TVModeModel.Ignoree
        if (outcome === TVModeModel.VersLaRecherche)
            search.focusField()
    }
    Component.onCompleted: {
        tvModel.montrer()
        view.forceActiveFocus()
    }
    Component.onDestruction: tvModel.retirer()
    // The window is the user's again once the film played over it has ended: the rails come back.
    Window.onActiveChanged: if (Window.active)
        tvModel.revenir()

    // A click where no tile takes it gives the keys back to the screen; it is not a gesture.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: view.forceActiveFocus()
    }

    FondTV {
        anchors.fill: parent
        titleID: tvModel.courantID
        url: tvModel.courantFond
        symbol: tvModel.courantSymbole
    }

    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
        visible: !tvModel.vide && !tvModel.isLoadingLibrary

        EnTeteTV {
            objectName: "header"
            y: 54 * view.e
            width: parent.width
            visible: tvModel.courantID !== ""
            opacity: tvModel.repos ? 0 : 1
            titleID: tvModel.courantID
            titre: tvModel.courantTitre
            faits: tvModel.courantFaits
            note: tvModel.courantNote
            synopsis: tvModel.courantSynopsis
            intitule: tvModel.courantIntitule
            echelle: view.e

            Behavior on opacity {
                NumberAnimation { duration: 800; easing.type: Easing.InOutQuad }
            }
        }

        Item {
            id: railsArea
            objectName: "railsArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 34 * view.e
            height: 1.55 * view.h
            opacity: tvModel.repos ? 0 : 1
            transform: Translate {
                y: tvModel.repos ? 60 : 0
                Behavior on y {
                    NumberAnimation { duration: 800; easing.type: Easing.InOutQuad }
                }
            }

            Behavior on opacity {
                NumberAnimation { duration: 800; easing.type: Easing.InOutQuad }
            }

            Item {
                anchors.fill: parent
                clip: true

                Column {
                    objectName: "rails"
                    width: parent.width
                    y: -tvModel.rangee * view.h

                    Behavior on y {
                        MotionAnimation { motion: Motion.tvRails }
                    }

                    Repeater {
                        model: tvModel.rangees
                        delegate: RangeeTV {
                            id: rail
                            required property int index
                            required titre
                            required tuiles

                            width: view.width
                            height: view.h
                            active: index === tvModel.rangee
                            largeurAffiche: 132 * view.e
                            echelle: view.e
                            // A rail removed from the model has index -1 until it is destroyed.
                            focalisee: active ? tvModel.colonne
                                              : (index >= 0 && index < tvModel.colonnes.length ? tvModel.colonnes[index] : 0)
                            // The screen takes the keys back from the search, as a click elsewhere does.
                            onChoisir: colonne => {
                                view.forceActiveFocus()
                                tvModel.choisir(rail.index, colonne)
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "marks"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.rightMargin: 26 * view.e
                spacing: 5

                Repeater {
                    model: tvModel.nombreDeRangees
                    delegate: Rectangle {
                        required property int index
                        readonly property bool focused: index === tvModel.rangee
                        width: 3
                        height: focused ? 20 : 8
                        radius: 1.5
                        color: Qt.rgba(1, 1, 1, focused ? 0.9 : 0.22)

                        Behavior on height {
                            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
                        }
                    }
                }
            }
        }
    }

    RechercheTV {
        id: search
        anchors.fill: parent
        visible: tvModel.enRecherche
        echelle: view.e
        texte: tvModel.recherche
        onTexteEdited: text => tvModel.recherche = text
        onSubmitted: {
            search.releaseField()
            view.forceActiveFocus()
        }
        onCancelled: {
            search.releaseField()
            view.forceActiveFocus()
            tvModel.sortirDeLaRecherche()
        }
    }

    Column {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: tvModel.vide
        spacing: 18 * view.e

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "film.stack"
            size: 64 * view.e
            color: Qt.rgba(1, 1, 1, 0.55)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Votre médiathèque est vide"
            font: Fonts.system(32 * view.e, Font.DemiBold)
            color: "white"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ajoutez vos dossiers depuis la fenêtre habituelle, puis revenez ici."
            font: Fonts.system(20 * view.e)
            color: Qt.rgba(1, 1, 1, 0.65)
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: hint.width
            height: hint.height + 8 * view.e

            Rappel {
                id: hint
                anchors.bottom: parent.bottom
                touche: "esc"
                texte: "Quitter le grand écran"
                echelle: view.e
            }
        }
    }

    LibraryLoadingFace {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: tvModel.isLoadingLibrary
        font: Fonts.system(20 * view.e)
        color: Qt.rgba(1, 1, 1, 0.65)
        indicatorSize: 48 * view.e
    }

    Loader {
        objectName: "questionnaire"
        anchors.fill: parent
        active: tvModel.enviesOuvertes
        sourceComponent: OnRegardeQuoiView {
            salon: true
            container: view.container
            ecran: tvModel.ecran
        }
        onLoaded: item.forceActiveFocus()
    }
}
