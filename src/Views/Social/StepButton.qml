import QtQuick
import QtQuick.Controls
import Vimbo

// The confirming button of the first run's forms: white, the whole width, a small progress
// indicator in place of its text while the service works.
PrimaryButtonStyle {
    id: button

    property string label
    property bool working: false

    tint: "white"
    foreground: "black"
    text: working ? "" : label
    implicitHeight: 36

    BusyIndicator {
        objectName: "stepProgress"
        anchors.centerIn: parent
        width: 18
        height: 18
        visible: button.working
        running: visible
    }
}
