import QtQuick
import Vimbo

// A picker bound to one setting, named by its property, among choices of { value, label }.
SettingsRow {
    id: row

    required property string key
    property var choices: []

    SettingsPicker {
        width: 180
        model: row.choices
        textRole: "label"
        currentIndex: row.choices.findIndex(choice => choice.value == App.settings[row.key])
        displayText: currentIndex < 0 ? "" : currentText
        onActivated: index => App.settings[row.key] = row.choices[index].value
    }
}
