import QtQuick
import Vimbo

// One person found: the round portrait (the person placeholder without one), the name on at most
// two lines and the French label of what the person is known for. Its required properties are the
// roles of a `PeopleModel`.
Item {
    id: tile

    required property string name
    required property string photoURL
    required property string roleText

    signal clicked

    width: 96
    implicitHeight: texts.y + texts.implicitHeight
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: name

    CastPortrait {
        id: portrait
        anchors.horizontalCenter: parent.horizontalCenter
        width: 76
        height: 76
        url: tile.photoURL
    }
    Rectangle {
        anchors.fill: portrait
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }
    Column {
        id: texts
        anchors.top: portrait.bottom
        anchors.topMargin: 7
        width: parent.width
        spacing: 7

        Text {
            width: parent.width
            text: tile.name
            textFormat: Text.PlainText
            font: Fonts.system(12, Font.DemiBold)
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: tile.roleText !== ""
            text: tile.roleText
            textFormat: Text.PlainText
            font: Fonts.system(10)
            color: Theme.tertiaryText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: tile.clicked()
    }
}
