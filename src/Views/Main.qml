import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimbo

ApplicationWindow {
    id: window

    title: "Vimbo"
    width: 1360
    height: 880
    minimumWidth: 1060
    minimumHeight: 680
    visible: true
    color: Theme.canvasBottom

    palette.window: Theme.canvasTop
    palette.windowText: Theme.primaryText
    palette.base: Theme.surface
    palette.text: Theme.primaryText
    palette.highlight: Theme.accent
    font: Fonts.body

    background: VimboCanvas {}

    // The launch task: the services start their work once the window is up.
    Component.onCompleted: App.launch()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        // A fallback database is never used unawares.
        Rectangle {
            objectName: "fatalErrorBanner"
            Layout.fillWidth: true
            Layout.preferredHeight: fatalErrorColumn.implicitHeight + 24
            visible: App.fatalError !== ""
            radius: 8
            color: Theme.withOpacity("#e5484d", 0.35)

            Column {
                id: fatalErrorColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 4

                Label {
                    width: parent.width
                    text: "Vimbo fonctionne sur une base de secours : vos changements n'iront pas dans votre médiathèque habituelle."
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: Theme.primaryText
                }

                Label {
                    objectName: "fatalErrorText"
                    width: parent.width
                    text: App.fatalError
                    wrapMode: Text.Wrap
                    color: Theme.primaryText
                }
            }
        }

        Rectangle {
            objectName: "libraryBanner"
            Layout.fillWidth: true
            Layout.preferredHeight: bannerText.implicitHeight + 24
            visible: App.store.hasBanner
            radius: 8
            color: Theme.surface

            Label {
                id: bannerText
                objectName: "libraryBannerText"
                anchors.fill: parent
                anchors.margins: 12
                text: App.store.banner.text
                wrapMode: Text.Wrap
                color: Theme.primaryText
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: App.store.phase.text
            color: Theme.secondaryText
        }
    }
}
