import QtQuick
import Vimbo

// A folder of the library: its path and titles, "Retirer" when set, "Choisir…" or "Changer…".
SettingsRow {
    id: row

    property bool present
    signal choose
    signal remove

    Row {
        spacing: 8
        SettingsButton {
            visible: row.present
            text: "Retirer"
            onClicked: row.remove()
        }
        SettingsButton {
            objectName: "chooseButton"
            text: row.present ? "Changer…" : "Choisir…"
            onClicked: row.choose()
        }
    }
}
