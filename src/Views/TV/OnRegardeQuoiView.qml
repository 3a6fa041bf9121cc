import QtQuick
import QtQuick.Controls
import Vimbo

// The "On regarde quoi ?" questionnaire: the current question with its answers, one after the
// other, then the titles proposed from the library. It keeps no state of its own: it draws the
// controller's open questionnaire and turns keys and clicks into its calls. `salon` is the TV
// presentation, every size half as large again; otherwise it is the main window's section.
FocusScope {
    id: view

    property bool salon: false
    property var container: App
    // The TV screen hands its controller; the section takes the container's.
    property var ecran: null

    readonly property alias envies: enviesModel
    readonly property real s: salon ? 1.5 : 1

    OnRegardeQuoiModel {
        id: enviesModel
        container: view.container
        ecran: view.ecran
        salon: view.salon
    }

    focus: true
    activeFocusOnTab: true
    Keys.onPressed: event => event.accepted = enviesModel.touche(event.key, event.modifiers)
    Component.onCompleted: {
        enviesModel.apparaitre()
        view.forceActiveFocus()
    }
    // The section is shown again when the main window comes back from TV mode.
    onVisibleChanged: if (visible && enviesModel.ecran) {
        enviesModel.apparaitre()
        view.forceActiveFocus()
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: view.forceActiveFocus()
    }

    FondEnvies {
        anchors.fill: parent
        lueur: Theme.accentSoft
    }

    Loader {
        objectName: "panel"
        anchors.centerIn: parent
        width: Math.min(980, view.width - 80)
        active: enviesModel.panneau !== OnRegardeQuoiModel.Aucun
        sourceComponent: enviesModel.panneau === OnRegardeQuoiModel.Question ? questionPanel : proposalsPanel
    }

    Component {
        id: questionPanel

        QuestionEnvies {
            envies: enviesModel
            s: view.s
        }
    }
    Component {
        id: proposalsPanel

        PropositionsEnvies {
            envies: enviesModel
            s: view.s
        }
    }
}
