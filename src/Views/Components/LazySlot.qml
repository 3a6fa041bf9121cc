import QtQuick

// A place in a scrolling page whose content is built only once it first comes near the visible
// part, then kept: long lists cost nothing below the fold. Until then it holds `placeholderHeight`.
// The scroll view is the nearest enclosing one; without any, the content is built at once. The
// content is made here, so a file that gives it must not bind its components to its own context.
Item {
    id: slot

    property Component sourceComponent
    property real placeholderHeight: 100
    // How far beyond the visible part content is already built, in points.
    property real lookahead: 300

    readonly property Item item: loader.item
    readonly property Item viewport: {
        for (let candidate = slot.parent; candidate; candidate = candidate.parent) {
            if (candidate.contentY !== undefined && candidate.contentItem !== undefined)
                return candidate;
        }
        return null;
    }
    // Whether the slot lies in the visible part (with the look-ahead). Scrolling and layout
    // changes above the slot are followed through the properties read first.
    readonly property bool inView: {
        const view = viewport;
        if (!view)
            return true;
        const followed = [view.contentY, view.height, view.contentHeight, slot.y, slot.height];
        const top = slot.mapToItem(view.contentItem, 0, 0).y;
        return top + height > view.contentY - lookahead && top < view.contentY + view.height + lookahead;
    }
    property bool built: false

    implicitHeight: loader.item ? loader.item.implicitHeight : placeholderHeight
    onInViewChanged: {
        if (inView)
            built = true;
    }
    Component.onCompleted: built = inView

    Loader {
        id: loader
        width: parent.width
        active: slot.built
        sourceComponent: slot.sourceComponent
    }
}
