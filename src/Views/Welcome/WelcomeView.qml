import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vimbo

// The sheet shown while no library folder is set: the two folders (or one folder holding both),
// the expected layout, and the API keys with the TMDB check (first, the TMDB one needed, while no
// backend relays TMDB).
Item {
    id: sheet

    property AppSettings settings: App.settings
    property LibraryStore store: App.store
    readonly property alias picker: folders
    readonly property alias keys: keyCheck

    /// The user is done with the folders: one of them is set.
    signal finished

    implicitWidth: 760
    implicitHeight: 640

    FolderPicker {
        id: folders
        settings: sheet.settings
        store: sheet.store
    }
    WelcomeKeys {
        id: keyCheck
        settings: sheet.settings
        store: sheet.store
    }

    VimboCanvas {
        anchors.fill: parent
    }
    ScrollView {
        id: scroll
        objectName: "welcomeScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        // Tab reaches fields and buttons below the fold: each one focused is scrolled into view.
        function reveal(item) {
            let inside = item
            while (inside && inside !== steps)
                inside = inside.parent
            if (!inside)
                return
            const flick = contentItem
            const top = item.mapToItem(steps, 0, 0).y - 12
            const bottom = top + item.height + 24
            if (top < flick.contentY)
                flick.contentY = Math.max(0, top)
            else if (bottom > flick.contentY + flick.height)
                flick.contentY = Math.min(bottom - flick.height, flick.contentHeight - flick.height)
        }

        Window.onActiveFocusItemChanged: reveal(Window.activeFocusItem)

        Column {
            id: steps
            x: 36
            width: Math.min(scroll.availableWidth, 760) - 72
            spacing: 26
            topPadding: 36
            bottomPadding: 36

            WelcomeHeader {}
            // Without the backend's relay the key is needed: it comes first, before a chosen folder
            // closes the sheet.
            Loader {
                width: parent.width
                sourceComponent: keyCheck.keysFirst ? keysCard : foldersCard
            }
            Loader {
                width: parent.width
                sourceComponent: keyCheck.keysFirst ? foldersCard : keysCard
            }
        }
    }

    Component {
        id: foldersCard

        WelcomeStepCard {
            width: parent.width
            number: keyCheck.keysFirst ? 2 : 1
            title: "Choisissez vos dossiers"
            description: "Indiquez un dossier pour les films et un autre pour les séries — ils peuvent se trouver n'importe où, même sur des disques différents. Vos fichiers ne sont ni déplacés ni modifiés, et ne sont renommés que si vous le demandez."

            FolderSlotRow {
                objectName: "moviesRow"
                width: parent.width
                picker: folders
                label: "Films"
                symbol: "film"
                url: sheet.settings.moviesFolderURL
                clearable: true
                onChoose: dialog.ask("movies")
                onClear: folders.clearMovies()
            }
            FolderSlotRow {
                objectName: "seriesRow"
                width: parent.width
                picker: folders
                label: "Séries"
                symbol: "tv"
                url: sheet.settings.seriesFolderURL
                clearable: true
                onChoose: dialog.ask("series")
                onClear: folders.clearSeries()
            }
            SecondaryButtonStyle {
                objectName: "rootButton"
                contentItem: Row {
                    spacing: 7
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder.badge.gearshape"
                        size: 14
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "J'ai déjà un dossier avec /Films et /Series"
                        font: Fonts.system(13, Font.Medium)
                        color: Theme.primaryText
                    }
                }
                onClicked: dialog.ask("root")
            }
            FolderStructureHint {}
            // Once one folder is set the sheet asks for the other, until the user is done.
            SecondaryButtonStyle {
                objectName: "foldersDoneButton"
                visible: sheet.settings.hasLibraryFolders
                text: "Terminer"
                onClicked: sheet.finished()
            }
        }
    }
    Component {
        id: keysCard

        WelcomeStepCard {
            width: parent.width
            number: keyCheck.keysFirst ? 1 : 2
            contentSpacing: 10
            title: keyCheck.stepTitle
            description: keyCheck.stepDescription
            // Return in either field submits the keys, as "Vérifier" does.
            Keys.onReturnPressed: keyCheck.submit()
            Keys.onEnterPressed: keyCheck.submit()

            WelcomeKeyField {
                objectName: "tmdbField"
                width: parent.width
                title: "Clé API TMDB (v3)"
                link: keyCheck.tmdbKeyPage
                onTextChanged: keyCheck.tmdbKey = text
            }
            WelcomeKeyField {
                objectName: "omdbField"
                width: parent.width
                title: "Clé API OMDb"
                link: keyCheck.omdbKeyPage
                onTextChanged: keyCheck.omdbKey = text
            }
            Row {
                width: parent.width
                spacing: 10
                SecondaryButtonStyle {
                    objectName: "saveKeysButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Enregistrer les clés"
                    enabled: keyCheck.canSave
                    onClicked: keyCheck.saveKeys()
                }
                SecondaryButtonStyle {
                    objectName: "validateButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Vérifier"
                    enabled: keyCheck.canValidate
                    onClicked: keyCheck.validate()
                }
                Spinner {
                    objectName: "validatingIndicator"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    visible: keyCheck.isValidating
                }
                Text {
                    objectName: "validationMessage"
                    anchors.verticalCenter: parent.verticalCenter
                    // A refusal names its cause at length: it wraps beside the buttons.
                    width: Math.min(implicitWidth, parent.width - x)
                    visible: text !== ""
                    text: keyCheck.validationMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Fonts.caption
                    color: Theme.secondaryText
                }
            }
        }
    }
    FolderDialogs {
        id: dialog
        picker: folders
    }
    FolderRefusalAlert {
        id: alert
        picker: folders
        onAnotherFolder: dialog.ask("root")
    }
}
