import QtQuick
import Vimbo

// The buttons of the settings pages: the secondary style, a little smaller.
SecondaryButtonStyle {
    horizontalPadding: 13
    verticalPadding: 6
    font: Fonts.system(12, Font.Medium)
    opacity: enabled ? 1 : 0.45
}
