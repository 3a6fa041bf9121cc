import QtQuick
import QtQuick.Controls
import Vimbo

// The global search field of the toolbar: a compact "Rechercher" that widens into a text field
// bound to the navigation state's search text. It draws no background; its host does.
Item {
    id: root

    property alias controller: fieldState

    implicitWidth: fieldState.expanded ? 300 : 108
    implicitHeight: 20
    width: implicitWidth
    height: implicitHeight
    // Closed, the field is a button that Tab reaches: Return or Space opens it.
    activeFocusOnTab: !fieldState.expanded
    Keys.onReturnPressed: fieldState.open()
    Keys.onEnterPressed: fieldState.open()
    Keys.onSpacePressed: fieldState.open()

    FocusRing {
        focused: root.activeFocus || input.activeFocus
        outset: 5
        radius: height / 2
    }

    Behavior on implicitWidth {
        MotionAnimation { motion: Motion.panel }
    }

    SearchFieldState {
        id: fieldState
        appState: LibraryActions.appState
        // A field out of sight (TV mode) never takes the window's keys.
        onFocusRequested: selectingText => {
            if (!input.visible)
                return
            input.forceActiveFocus()
            if (selectingText)
                input.selectAll()
        }
        onFocusReleased: input.focus = false
    }

    // Collapses an empty field when the user clicks elsewhere in the window.
    ClickOutside {
        anchors.fill: parent
        onClickedOutside: fieldState.clickedOutside()
    }

    // The whole rectangle opens the field, empty parts included.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: fieldState.open()
    }

    Row {
        anchors.fill: parent
        spacing: 6

        SymbolIcon {
            width: 14
            height: parent.height
            name: "magnifyingglass"
            size: 11.5
            color: Theme.tertiaryText
        }
        TextField {
            id: input
            objectName: "input"
            visible: fieldState.expanded
            width: parent.width - 14 - 14 - 12
            height: parent.height
            padding: 0
            background: null
            placeholderText: "Rechercher un film, une série, un acteur…"
            placeholderTextColor: Theme.tertiaryText
            text: LibraryActions.appState ? LibraryActions.appState.searchText : ""
            font: Fonts.system(12.5)
            color: Theme.primaryText
            selectByMouse: true
            onTextEdited: LibraryActions.appState.searchText = text
            onAccepted: fieldState.submit()
            Keys.onEscapePressed: fieldState.escape()
        }
        SymbolIcon {
            objectName: "clear"
            visible: fieldState.expanded
            width: 14
            height: parent.height
            name: "xmark.circle.fill"
            size: 11
            color: Theme.tertiaryText
            opacity: input.text === "" ? 0 : 1
            Accessible.role: Accessible.Button
            Accessible.name: "Effacer la recherche"

            Item {
                anchors.fill: parent
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    enabled: input.text !== ""
                    // Emptied, the field opens again for the next search, as a click on it does.
                    onTapped: {
                        fieldState.clear()
                        fieldState.open()
                    }
                }
            }
        }
        Text {
            visible: !fieldState.expanded
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: "Rechercher"
            font: Fonts.system(12)
            color: Theme.tertiaryText
        }
    }
}
