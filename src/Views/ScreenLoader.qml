import QtQuick

// Makes `screen` ({ source, arguments, identity }): its source with its arguments, anew each time its
// identity changes. The three come as one value: given one by one, in whatever order a model sends
// them, a screen was made with another's arguments. The screen given while the loader itself is
// being made changes it too: the screen is made once, when the loader is complete, not twice.
Loader {
    id: loader

    property var screen: ({})
    property string shownIdentity
    property bool complete: false

    function identityOf(given) {
        return given && given.identity ? String(given.identity) : ""
    }

    function reload() {
        const given = screen || {}
        shownIdentity = identityOf(given)
        if (!given.source || given.source.toString() === "")
            source = ""
        else
            setSource(given.source, given.arguments || {})
    }

    onScreenChanged: if (complete && identityOf(screen) !== shownIdentity) reload()
    Component.onCompleted: {
        complete = true
        reload()
    }
}
