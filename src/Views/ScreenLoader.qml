import QtQuick

// Makes the screen `source` with `arguments`, anew each time `identity` changes. The identity given
// while the loader itself is being made changes it too: the screen is made once, when the loader
// is complete, not twice.
Loader {
    id: loader

    property url screenSource
    property var screenArguments: ({})
    property string identity

    property bool complete: false

    function reload() {
        if (screenSource.toString() === "")
            source = ""
        else
            setSource(screenSource, screenArguments)
    }

    onIdentityChanged: if (complete) reload()
    Component.onCompleted: {
        complete = true
        reload()
    }
}
