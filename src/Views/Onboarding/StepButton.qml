import QtQuick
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
    // Busy is not refused: the button keeps its white while the indicator turns.
    opacity: enabled || working ? 1 : 0.45

    Spinner {
        objectName: "stepProgress"
        anchors.centerIn: parent
        z: 2
        width: 18
        height: 18
        color: "black"
        visible: button.working
    }
}
