import QtQuick
import Vimbo

// The detail column: the search results while a search is typed, otherwise the sections layer
// (the eight kept-alive screens, each made when first shown and then only hidden when another is
// shown, and the screen of any other selection), with the pages pushed on the path above it.
Item {
    id: column

    required property DetailColumn detail

    Loader {
        id: searchLayer
        objectName: "searchLayer"
        anchors.fill: parent
        active: column.detail.showsSearch
        sourceComponent: ScreenLoader {
            screenSource: column.detail.searchSource
            screenArguments: column.detail.searchArguments
            identity: "search"
        }
    }

    Loader {
        id: sectionsLayer
        objectName: "sectionsLayer"
        anchors.fill: parent
        active: !column.detail.showsSearch
        sourceComponent: Item {
            Repeater {
                model: column.detail.keptAliveScreens
                delegate: ScreenLoader {
                    required property var modelData
                    readonly property bool current: column.detail.currentSection === modelData.section

                    anchors.fill: parent
                    active: column.detail.madeSections.indexOf(modelData.section) >= 0
                    screenSource: modelData.source
                    screenArguments: modelData.arguments
                    identity: modelData.source.toString() + JSON.stringify(modelData.arguments)
                    opacity: current ? 1 : 0
                    visible: current
                    enabled: current
                }
            }
            ScreenLoader {
                objectName: "selectionScreen"
                anchors.fill: parent
                screenSource: column.detail.screenSource
                screenArguments: column.detail.screenArguments
                identity: column.detail.screenIdentity
            }
        }
    }

    Repeater {
        model: column.detail.routes
        delegate: Item {
            id: page

            required property int index
            required property url source
            required property var arguments
            required property string identity

            anchors.fill: parent
            visible: index === column.detail.routes.count - 1

            VimboCanvas {
                anchors.fill: parent
            }
            ScreenLoader {
                anchors.fill: parent
                screenSource: page.source
                screenArguments: page.arguments
                identity: page.identity
            }
        }
    }
}
