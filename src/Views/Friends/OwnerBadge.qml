import QtQuick
import QtQuick.Controls
import Vimbo

// The capsule that marks the developer's profile, from gold to the chosen accent.
Rectangle {
    id: badge

    implicitWidth: content.implicitWidth + 10
    implicitHeight: content.implicitHeight + 4
    radius: height / 2
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.gold }
        GradientStop { position: 1; color: Theme.accent }
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: "Développeur de Vimbo"
    ToolTip.delay: 600

    HoverHandler {
        id: hover
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 3

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "hammer.fill"
            size: 8
            color: Theme.canvasBottom
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "DEV"
            font: Fonts.system(8, Font.Bold)
            color: Theme.canvasBottom
        }
    }
}
