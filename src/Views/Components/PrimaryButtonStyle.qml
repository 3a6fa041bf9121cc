import QtQuick
import Vimbo

// The main action of a screen or sheet: an opaque capsule of `tint` with a `foreground` label.
LiquidButton {
    property color tint: Theme.accent

    fill: tint
    foreground: "white"
    opaque: true
    horizontalPadding: 18
    verticalPadding: 9
    font: Fonts.system(13.5, Font.DemiBold)
}
