import QtQuick
import Vimbo

// "Bêta 1.05" on an accent capsule.
Rectangle {
    implicitWidth: beta.implicitWidth + 14
    implicitHeight: beta.implicitHeight + 4
    radius: height / 2
    color: Theme.accentSoft

    Text {
        id: beta
        anchors.centerIn: parent
        text: "Bêta 1.05"
        font: Fonts.system(10, Font.Bold)
        color: Theme.canvasBottom
    }
}
