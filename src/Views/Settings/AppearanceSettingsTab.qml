pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// "Apparence": poster size, default order, accent theme and the visual options.
SettingsCard {
    id: page

    AppearanceSettings {
        id: model
        settings: App.settings
    }

    SettingsSection {
        title: "La grille"

        SettingsRow {
            label: "Taille des affiches"
            symbol: "square.grid.3x3"
            SegmentedControl {
                width: 250
                names: model.densityNames
                currentIndex: model.densityIndex
                onActivated: index => model.densityIndex = index
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Tri par défaut"
            help: "L'ordre des films et des séries à l'ouverture d'une section."
            symbol: "arrow.up.arrow.down"
            SettingsPicker {
                width: 200
                model: model.sortNames
                currentIndex: model.sortIndex
                onActivated: index => model.sortIndex = index
            }
        }
    }
    SettingsSection {
        title: "La couleur"

        SettingsRow {
            label: "Teinte de l'application"
            help: "Elle s'applique à l'interface et à l'icône de Vimbo dans la barre des tâches et le sélecteur de fenêtres."
            symbol: "paintpalette"
            SettingsPicker {
                id: themes
                width: 200
                model: Theme.themes
                textRole: "displayName"
                currentIndex: model.themeIndex
                onActivated: index => model.themeIndex = index
                leftPadding: 28
                Rectangle {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 11
                    radius: 5.5
                    color: themes.currentIndex >= 0 ? Theme.themes[themes.currentIndex].accent : "transparent"
                }
                delegate: ItemDelegate {
                    id: themeEntry
                    required property int index
                    required property var modelData
                    width: themes.width
                    highlighted: themes.highlightedIndex === index
                    contentItem: Row {
                        spacing: 7
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 11
                            height: 11
                            radius: 5.5
                            color: themeEntry.modelData.accent
                        }
                        Text {
                            text: themeEntry.modelData.displayName
                            textFormat: Text.PlainText
                            font: themes.font
                            color: Theme.primaryText
                        }
                    }
                    background: Rectangle {
                        color: themeEntry.highlighted ? Theme.withOpacity(Theme.accent, 0.35) : "transparent"
                        radius: 5
                    }
                }
            }
        }
    }
    SettingsSection {
        title: "Le mouvement"

        SettingsRow {
            label: "Progression sur les affiches"
            help: "Un liseré au bas de chaque jaquette montre où vous en êtes."
            symbol: "chart.bar.fill"
            SettingsSwitch {
                checked: App.settings.showProgressOnPosters
                onToggled: App.settings.showProgressOnPosters = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Réduire les effets visuels"
            help: "Coupe les matériaux translucides, les flous et les animations d'entrée. Utile sur un ordinateur ancien ou un très grand écran."
            symbol: "sparkles"
            SettingsSwitch {
                checked: App.settings.reduceEffects
                onToggled: App.settings.reduceEffects = checked
            }
        }
        SettingsDivider {}
        SettingsRow {
            label: "Masquer la barre latérale"
            help: "Elle revient en approchant la souris du bord gauche, et se referme quand on la quitte. L'image occupe alors toute la largeur."
            symbol: "sidebar.left"
            SettingsSwitch {
                checked: App.settings.autoHideSidebar
                onToggled: App.settings.autoHideSidebar = checked
            }
        }
    }
}
