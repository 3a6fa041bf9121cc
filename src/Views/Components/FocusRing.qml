import QtQuick
import Vimbo

// Where the keyboard stands: a ring around its parent while `target` (the parent unless told)
// holds the keyboard's focus; for the controls that tell, only focus that came from the keyboard.
// `outset` draws it that far outside the parent (negative: inside, where a list clips).
Rectangle {
    objectName: "focusRing"

    property Item target: parent
    property real outset: 3
    property bool focused: target !== null && (target.visualFocus ?? target.activeFocus)

    anchors.fill: parent
    anchors.margins: -outset
    z: 100
    visible: focused
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Theme.accentSoft
}
