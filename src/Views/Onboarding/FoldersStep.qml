import QtQuick
import Vimbo

// Where the films and series are: a row per folder that opens the folder picker, and "Continuer"
// once at least one folder is known. The pickers store and rescan; the step stores nothing.
Column {
    id: step

    required property OnboardingModel wizard
    property AppSettings settings: App.settings
    property LibraryStore store: App.store

    spacing: 20

    FolderPicker {
        id: picker
        settings: step.settings
        store: step.store
    }

    StepHeader {
        width: parent.width
        symbol: "folder.badge.gearshape"
        title: "Où sont vos films ?"
        subtitle: "Vimbo lit vos fichiers là où ils sont. Il ne les déplace pas, ne les renomme pas sans votre accord, et n'en efface jamais aucun."
    }
    Column {
        width: parent.width
        spacing: 10

        FolderChoice {
            objectName: "moviesChoice"
            width: parent.width
            symbol: "film"
            label: "Films"
            url: step.settings.moviesFolderURL
            onChoose: dialogs.ask("movies")
        }
        FolderChoice {
            objectName: "seriesChoice"
            width: parent.width
            symbol: "tv"
            label: "Séries"
            url: step.settings.seriesFolderURL
            onChoose: dialogs.ask("series")
        }
    }
    Text {
        width: parent.width
        text: "Vous pourrez en changer plus tard, et n'en indiquer qu'un seul si vous n'avez que des films."
        font: Fonts.system(11)
        color: Theme.tertiaryText
        wrapMode: Text.WordWrap
    }
    StepButton {
        objectName: "foldersContinue"
        width: parent.width
        label: "Continuer"
        enabled: step.wizard.foldersChosen
        onClicked: step.wizard.leaveFolders()
    }

    FolderDialogs {
        id: dialogs
        picker: picker
    }
    FolderRefusalAlert {
        picker: picker
        onAnotherFolder: dialogs.ask("root")
    }
}
