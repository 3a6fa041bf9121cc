import QtQuick
import Vimbo

// A plain button of the download screens: its title in the theme's soft accent, nothing around it.
Text {
    id: root
    textFormat: Text.PlainText

    signal clicked

    font: Fonts.system(11.5, Font.Medium)
    color: Theme.accentSoft
    opacity: hover.hovered ? 0.75 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.clicked()
    }
}
