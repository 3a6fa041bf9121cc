import QtQuick
import QtQuick.Controls
import Vimbo

// The discover screen's controls: films or series, the search field with its clear button and
// "Rechercher", and the order at the far end. Typing alone starts nothing; Return or the button
// submits.
Item {
    id: controls

    required property DiscoverModel discover

    implicitHeight: Math.max(kindPicker.implicitHeight, searchButton.implicitHeight)

    Row {
        id: leading
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SegmentedControl {
            id: kindPicker
            objectName: "kindPicker"
            anchors.verticalCenter: parent.verticalCenter
            width: 170
            names: ["Films", "Séries"]
            currentIndex: controls.discover.kindIndex
            onActivated: index => controls.discover.kindIndex = index
        }
        Rectangle {
            objectName: "searchField"
            anchors.verticalCenter: parent.verticalCenter
            // At most 420 points, narrower when the order picker needs the room.
            width: Math.max(160, Math.min(420, controls.width - kindPicker.width - searchButton.width
                                                 - orderPicker.width - 3 * 12 - 12))
            height: 26
            radius: height / 2
            color: Theme.surface
            border.width: 1
            border.color: Theme.hairline

            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: 11.5
                    color: Theme.tertiaryText
                }
                TextField {
                    id: input
                    objectName: "input"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 11.5 - 6 - (clear.visible ? clear.width + 6 : 0)
                    padding: 0
                    background: null
                    placeholderText: controls.discover.placeholder
                    placeholderTextColor: Theme.tertiaryText
                    text: controls.discover.query
                    font: Fonts.system(12.5)
                    color: Theme.primaryText
                    selectByMouse: true
                    onTextEdited: controls.discover.query = text
                    onAccepted: controls.discover.submit()
                }
                SymbolIcon {
                    id: clear
                    objectName: "clear"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: controls.discover.query !== ""
                    name: "xmark.circle.fill"
                    size: 11
                    color: Theme.tertiaryText
                    Accessible.role: Accessible.Button
                    Accessible.name: "Effacer la recherche"

                    Item {
                        anchors.fill: parent
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: controls.discover.clearSearch()
                        }
                    }
                }
            }
        }
        SecondaryButtonStyle {
            id: searchButton
            objectName: "submit"
            anchors.verticalCenter: parent.verticalCenter
            text: "Rechercher"
            enabled: controls.discover.canSubmit
            onClicked: controls.discover.submit()
        }
    }
    SegmentedControl {
        id: orderPicker
        objectName: "orderPicker"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 300
        names: ["Populaires", "Nouveautés", "Mieux notés"]
        currentIndex: controls.discover.orderIndex
        onActivated: index => controls.discover.orderIndex = index
    }
}
