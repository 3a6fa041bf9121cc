import QtQuick
import Vimbo

// The TV screen's backdrop: the focused title's artwork, slightly enlarged, under a dark fade from
// the leading edge and another towards the bottom. A new title's artwork fades in over the old one.
Item {
    id: root

    // The focused title's media id; empty without a focused title.
    property string titleID
    property string url
    property string symbol: "film"

    property bool front: false

    // The title's id, artwork and symbol change together: read once they all have.
    function show() {
        const current = front ? first : second
        const slot = current.titleID === root.titleID ? current : (front ? second : first)
        slot.titleID = root.titleID
        slot.url = root.url
        slot.symbol = root.symbol
        front = slot === first
    }

    onTitleIDChanged: Qt.callLater(show)
    onUrlChanged: Qt.callLater(show)
    Component.onCompleted: show()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    component Slot: Item {
        property string titleID
        property string url
        property string symbol
        property bool shown

        anchors.fill: parent
        opacity: shown && titleID !== "" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 550; easing.type: Easing.InOutQuad }
        }

        RemoteImage {
            anchors.fill: parent
            scale: 1.04
            url: parent.url
            maxPixel: 900
            symbol: parent.symbol
        }
    }

    Slot {
        id: first
        objectName: "firstArtwork"
        shown: root.front
    }
    Slot {
        id: second
        objectName: "secondArtwork"
        shown: !root.front
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.92) }
            GradientStop { position: 0.38; color: Qt.rgba(0, 0, 0, 0.62) }
            GradientStop { position: 0.78; color: Qt.rgba(0, 0, 0, 0.05) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.35) }
            GradientStop { position: 0.72; color: Qt.rgba(0, 0, 0, 0.88) }
            GradientStop { position: 1; color: "black" }
        }
    }
}
