import QtQuick
import Vimbo

// A plain button of the download screens: its title in the theme's soft accent, nothing around it.
// A link like the others: Tab reaches it with its ring, Space or Return presses it.
LinkButton {
    font: Fonts.system(11.5, Font.Medium)
    color: Theme.accentSoft
    hoveredColor: Theme.withOpacity(Theme.accentSoft, 0.75)
}
