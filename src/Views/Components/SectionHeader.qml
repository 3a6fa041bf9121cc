import QtQuick
import Vimbo

// A section's title, its optional subtitle, and an optional action on the right, aligned on the
// title's baseline. The action shows only with both a title and a function.
Item {
    id: root

    property string title
    property string subtitle
    property string actionTitle
    property var action: null

    readonly property bool hasAction: actionTitle !== "" && typeof action === "function"

    implicitWidth: texts.implicitWidth + (hasAction ? 12 + button.implicitWidth : 0)
    implicitHeight: texts.implicitHeight

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: root.hasAction ? button.left : parent.right
        anchors.rightMargin: root.hasAction ? 12 : 0
        spacing: 2

        Text {
            id: titleText
            objectName: "title"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.section
            color: Theme.primaryText
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            textFormat: Text.PlainText
            font: Fonts.caption
            color: Theme.tertiaryText
            elide: Text.ElideRight
        }
    }

    // A plain button: the title in the soft accent, nothing around it.
    Text {
        id: button
        objectName: "action"
        anchors.right: parent.right
        // On the title's baseline (the title sits in the column, so no anchor reaches it).
        y: texts.y + titleText.y + titleText.baselineOffset - baselineOffset
        visible: root.hasAction
        text: root.actionTitle
        textFormat: Text.PlainText
        font: Fonts.caption
        color: Theme.accentSoft
        opacity: hover.hovered ? 0.8 : 1
        activeFocusOnTab: visible
        Keys.onReturnPressed: root.action()
        Keys.onEnterPressed: root.action()
        Keys.onSpacePressed: root.action()
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: root.action()

        FocusRing {
            outset: 4
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        Item {
            anchors.fill: parent
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.action()
            }
        }
    }
}
