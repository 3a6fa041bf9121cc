import QtQuick
import Vimbo

// The detail column: the search results while a search is typed, otherwise the sections layer
// (the eight kept-alive screens, each made when first shown and then only hidden when another is
// shown, and the screen of any other selection), with the pages pushed on the path above it. A
// search typed over pages hides them until it is cleared.
Item {
    id: column

    required property DetailColumn detail

    objectName: "detailColumn"

    // Once the search is cleared its screen is hidden at once but taken down only after the next
    // frame, so that the frame showing the sections does not pay for it.
    Loader {
        id: searchLayer
        objectName: "searchLayer"

        property bool leaving: false

        function follow() {
            leaving = active && !column.detail.showsSearch;
            if (column.detail.showsSearch)
                active = true;
        }

        anchors.fill: parent
        active: false
        visible: column.detail.showsSearch
        Component.onCompleted: follow()

        Connections {
            target: column.detail
            function onShowsSearchChanged() {
                searchLayer.follow();
            }
        }
        Connections {
            target: searchLayer.Window.window
            enabled: searchLayer.leaving
            function onFrameSwapped() {
                searchLayer.leaving = false;
                searchLayer.active = column.detail.showsSearch;
            }
        }

        sourceComponent: ScreenLoader {
            screen: column.detail.searchScreen
        }
    }

    Loader {
        id: sectionsLayer
        objectName: "sectionsLayer"
        anchors.fill: parent
        active: !column.detail.showsSearch
        // Under a page it is neither drawn nor in the keyboard's way: the page covers it whole,
        // and what moves in it (the home's spotlight) holds still.
        visible: column.detail.routes.count === 0
        enabled: visible
        sourceComponent: Item {
            Repeater {
                model: column.detail.keptAliveScreens
                delegate: ScreenLoader {
                    required property var modelData
                    readonly property bool current: column.detail.currentSection === modelData.section
                    readonly property bool made: column.detail.madeSections.indexOf(modelData.section) >= 0

                    objectName: "keptScreen"
                    anchors.fill: parent
                    screen: made ? modelData : ({})
                    opacity: current ? 1 : 0
                    visible: current
                    enabled: current
                }
            }
            ScreenLoader {
                objectName: "selectionScreen"
                anchors.fill: parent
                screen: column.detail.screen
            }
        }
    }

    Repeater {
        model: column.detail.routes
        delegate: Item {
            id: page

            required property int index
            required property var screen

            anchors.fill: parent
            visible: index === column.detail.routes.count - 1 && index >= column.detail.pagesUnderSearch
            enabled: visible

            VimboCanvas {
                anchors.fill: parent
            }
            ScreenLoader {
                anchors.fill: parent
                screen: page.screen
            }
        }
    }
}
