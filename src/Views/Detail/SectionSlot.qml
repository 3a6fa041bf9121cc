import QtQuick
import Vimbo

// The place of a title page section that another part of the program draws, from the file
// "Detail/<file>" made with the page as its `page`; empty, and taking no room, while the program
// does not carry that file.
Loader {
    id: slot

    required property TitlePage page
    required property string file

    visible: status === Loader.Ready
    Component.onCompleted: {
        const found = page.sectionSource(file);
        if (found.toString() !== "")
            setSource(found, { page: slot.page });
    }
}
