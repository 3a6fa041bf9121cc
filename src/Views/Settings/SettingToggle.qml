import QtQuick
import Vimbo

// A switch bound to one Boolean of the settings, named by its property.
SettingsRow {
    id: row

    required property string key

    SettingsSwitch {
        checked: App.settings[row.key]
        onToggled: App.settings[row.key] = checked
    }
}
