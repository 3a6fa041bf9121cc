import QtQuick
import QtQuick.Controls
import Vimbo

// The handle friends will find the user by, after a fixed "@", and an optional name. A claimed
// handle makes the profile, and the root gate opens the library.
Column {
    id: step

    property SocialService social: App.social
    property AccountService account: App.account
    readonly property alias form: form

    spacing: 18
    // Return anywhere in the form claims the handle, as the button does.
    Keys.onReturnPressed: form.claim()
    Keys.onEnterPressed: form.claim()

    HandleStepModel {
        id: form
        social: step.social
        account: step.account
    }

    StepHeader {
        width: parent.width
        symbol: "at"
        title: "Choisissez votre @"
        subtitle: "C'est le nom sous lequel vos amis vous retrouveront. Il se dit à voix haute et ne révèle pas votre adresse."
    }
    FieldFrame {
        width: parent.width
        height: handleInput.implicitHeight
        cornerRadius: 12
        focused: handleInput.activeFocus

        Text {
            id: at
            x: 13
            anchors.verticalCenter: parent.verticalCenter
            text: "@"
            font: Fonts.system(16, Font.DemiBold)
            color: Theme.tertiaryText
        }
        TextField {
            id: handleInput
            objectName: "handleInput"
            anchors.left: at.right
            anchors.right: parent.right
            topPadding: 11
            bottomPadding: 11
            leftPadding: 0
            rightPadding: 13
            placeholderText: "pseudonyme"
            placeholderTextColor: Theme.tertiaryText
            color: Theme.primaryText
            font: Fonts.system(16, Font.Medium)
            background: null
            text: form.handle
            onTextEdited: form.handle = text
        }
    }
    LabelledField {
        objectName: "displayNameField"
        width: parent.width
        label: "Votre nom (facultatif)"
        prompt: "Comme il s'affichera"
        onTextChanged: form.displayName = text
    }
    Text {
        objectName: "handleMessage"
        width: parent.width
        visible: text !== ""
        text: form.message
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.gold
        wrapMode: Text.WordWrap
    }
    StepButton {
        objectName: "claimButton"
        width: parent.width
        label: "Entrer dans Vimbo"
        working: form.isWorking
        enabled: !form.isBlocked
        onClicked: form.claim()
    }
    LinkButton {
        objectName: "signOutLink"
        text: "Se déconnecter"
        font: Fonts.caption
        color: Theme.tertiaryText
        hoveredColor: Theme.secondaryText
        onClicked: form.signOut()
    }
}
