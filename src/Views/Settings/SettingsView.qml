pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vimbo

// The settings window's content: the searchable list of pages on the left, the chosen page on the
// right under its title and summary.
Item {
    id: view

    implicitWidth: 940
    implicitHeight: 660
    // Escape empties the search first; the window closes on the next one.
    Keys.onEscapePressed: event => event.accepted = shell.escapeSearch()

    SettingsShell {
        id: shell
    }

    function showPage(page) {
        shell.select(page)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.canvasTop }
            GradientStop { position: 1; color: Theme.canvasBottom }
        }
    }

    Row {
        anchors.fill: parent

        SettingsSidebar {
            width: 224
            height: parent.height
            shell: shell
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Theme.hairline
        }
        Flickable {
            id: detail
            objectName: "settingsDetail"
            width: parent.width - 225
            height: parent.height
            contentWidth: width
            contentHeight: detailColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: detailColumn
                width: detail.width

                Column {
                    x: 24
                    width: parent.width - 48
                    topPadding: 24
                    bottomPadding: 16
                    spacing: 3

                    Text {
                        objectName: "pageTitle"
                        text: shell.pageLabel
                        textFormat: Text.PlainText
                        font: Fonts.section
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "pageSummary"
                        width: parent.width
                        text: shell.pageSummary
                        textFormat: Text.PlainText
                        font: Fonts.caption
                        color: Theme.tertiaryText
                        wrapMode: Text.WordWrap
                    }
                }
                Item {
                    x: 24
                    width: parent.width - 48
                    height: (page.item ? page.item.implicitHeight : comingSoon.implicitHeight) + 28

                    Loader {
                        id: page
                        objectName: "settingsPage"
                        width: parent.width
                        active: shell.pageSource.toString() !== ""
                        // A page is made anew each time its entry is chosen.
                        function reload() {
                            if (active)
                                setSource(shell.pageSource, shell.pageArguments)
                        }
                        Component.onCompleted: reload()
                        // A page opens at its top, not where the page before it was left.
                        Connections {
                            target: shell
                            function onPageChanged() {
                                detail.contentY = 0
                                page.reload()
                            }
                        }
                    }
                    Text {
                        id: comingSoon
                        visible: !page.active
                        width: parent.width
                        text: "Ces réglages arrivent dans une prochaine version de Vimbo."
                        font: Fonts.system(12)
                        color: Theme.secondaryText
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
