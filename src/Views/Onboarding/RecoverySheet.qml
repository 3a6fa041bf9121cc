import QtQuick
import QtQuick.Controls
import Vimbo

// The new password asked for by a recovery link, typed twice; up while the account has a pending
// recovery, made anew each time so that both fields start empty.
Column {
    id: sheet

    property AccountService account: App.account
    readonly property alias form: form

    width: 400
    padding: 26
    spacing: 18
    // Return anywhere in the form changes the password; the model refuses what is not ready.
    Keys.onReturnPressed: form.change()
    Keys.onEnterPressed: form.change()

    RecoverySheetModel {
        id: form
        account: sheet.account
    }

    Column {
        width: sheet.width - 52
        spacing: 7

        SymbolIcon {
            name: "key.horizontal"
            size: 26
            color: Theme.accentSoft
        }
        Text {
            text: "Nouveau mot de passe"
            font: Fonts.system(21, Font.DemiBold)
            color: Theme.primaryText
        }
        Text {
            width: parent.width
            text: "Choisissez‑en un, et vous serez connecté avec dès la prochaine ouverture."
            font: Fonts.system(12.5)
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }
    RecoveryField {
        objectName: "newPassword"
        width: sheet.width - 52
        label: "Mot de passe"
        onTextChanged: form.password = text
    }
    RecoveryField {
        objectName: "repeatedPassword"
        width: sheet.width - 52
        label: "Répétez-le"
        onTextChanged: form.confirmation = text
    }
    Text {
        objectName: "recoveryMessage"
        width: sheet.width - 52
        visible: text !== ""
        text: form.message
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.gold
        wrapMode: Text.WordWrap
    }
    Item {
        width: sheet.width - 52
        height: change.implicitHeight

        SecondaryButtonStyle {
            objectName: "cancelRecovery"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Annuler"
            onClicked: form.cancel()
        }
        StepButton {
            id: change
            objectName: "changePassword"
            anchors.right: parent.right
            width: Math.max(implicitWidth, 110)
            label: "Changer"
            working: form.isWorking
            enabled: form.canChange
            onClicked: form.change()
        }
    }
}
