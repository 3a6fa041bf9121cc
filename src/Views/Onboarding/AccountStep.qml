import QtQuick
import QtQuick.Controls
import Vimbo

// Signing in with an address or a handle, creating an account, or asking for a reset link. The
// step leaves by `done`, once the account holds a session.
Column {
    id: step

    property AccountService account: App.account
    property bool newcomer: false
    signal done

    readonly property alias form: form

    spacing: 18
    // Return anywhere in the form presses its button; the model refuses what is not ready.
    Keys.onReturnPressed: form.submit()
    Keys.onEnterPressed: form.submit()

    AccountStepModel {
        id: form
        account: step.account
        newcomer: step.newcomer
        onDone: step.done()
    }

    StepHeader {
        width: parent.width
        symbol: "person.crop.circle"
        title: form.title
        subtitle: form.subtitle
    }
    SegmentedControl {
        objectName: "modePicker"
        width: parent.width
        visible: form.showsPicker
        names: ["Se connecter", "Créer un compte"]
        currentIndex: form.segment
        onActivated: index => form.pick(index)
    }
    LabelledField {
        objectName: "identifierField"
        width: parent.width
        visible: !form.isSent
        label: form.identifierLabel
        prompt: form.identifierPrompt
        text: form.email
        onTextChanged: form.email = text
    }
    LabelledSecureField {
        objectName: "passwordField"
        width: parent.width
        visible: form.showsPassword
        label: "Mot de passe"
        note: form.passwordNote
        text: form.password
        onTextChanged: form.password = text
    }
    Text {
        objectName: "accountMessage"
        width: parent.width
        visible: !form.isSent && text !== ""
        text: form.message
        textFormat: Text.PlainText
        font: Fonts.caption
        color: form.messageIsError ? Theme.gold : Theme.fresh
        wrapMode: Text.WordWrap
    }
    StepButton {
        objectName: "accountButton"
        width: parent.width
        visible: !form.isSent
        label: form.buttonText
        working: form.isWorking
        enabled: form.canSubmit
        onClicked: form.submit()
    }
    LinkButton {
        objectName: "accountLink"
        visible: !form.isSent
        text: form.linkText
        font: Fonts.caption
        color: Theme.tertiaryText
        hoveredColor: Theme.secondaryText
        onClicked: form.followLink()
    }

    Column {
        objectName: "sentBlock"
        width: parent.width
        visible: form.isSent
        spacing: 12

        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 14
                color: Theme.fresh
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Courriel envoyé"
                font: Fonts.system(14, Font.DemiBold)
                color: Theme.fresh
            }
        }
        Text {
            width: parent.width
            text: "Ouvrez le lien depuis cette machine : il rouvre Vimbo et vous laisse choisir un nouveau mot de passe. Il ne vaut qu'une heure."
            font: Fonts.system(12.5)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: "Rien reçu au bout de quelques minutes ? Regardez dans les indésirables, puis réessayez — l'envoi est limité à quelques courriels par heure."
            font: Fonts.system(11)
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
    }
    PrimaryButtonStyle {
        objectName: "backToSignIn"
        visible: form.isSent
        text: "Revenir à la connexion"
        tint: "white"
        foreground: "black"
        onClicked: form.backToSignIn()
    }
}
