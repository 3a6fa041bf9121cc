import QtQuick

// Makes the screen `source` with `arguments`, anew each time `identity` changes.
Loader {
    id: loader

    property url screenSource
    property var screenArguments: ({})
    property string identity

    function reload() {
        if (screenSource.toString() === "")
            source = ""
        else
            setSource(screenSource, screenArguments)
    }

    onIdentityChanged: reload()
    Component.onCompleted: reload()
}
