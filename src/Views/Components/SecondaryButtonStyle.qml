import QtQuick
import Vimbo

// Every other action: a translucent glass capsule with a light label.
LiquidButton {
    fill: "white"
    foreground: Theme.primaryText
    opaque: false
    horizontalPadding: 15
    verticalPadding: 8
    font: Fonts.system(13, Font.Medium)
}
