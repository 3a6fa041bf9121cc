import QtQuick
import Vimbo

// The user's own rating out of five ("★ 3.5") on a faint gold capsule.
Rectangle {
    id: root

    // 1 to 10 half stars.
    property int halfStars

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 8
    radius: height / 2
    color: Theme.withOpacity(Theme.gold, 0.14)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "star.fill"
            size: 10
            color: Theme.gold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Ratings.outOfFive(root.halfStars)
            textFormat: Text.PlainText
            font: Fonts.system(12, Font.DemiBold)
            color: Theme.gold
        }
    }
}
