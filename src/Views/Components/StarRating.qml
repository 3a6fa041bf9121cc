import QtQuick
import Vimbo
import QtQuick.Controls

// Five stars with halves, by which the user rates a title. `halfStars` is the rating from 1 to 10,
// 0 for none. When interactive, the pointer previews the half star under it, a click stores it and
// a button removes the rating; each change sets `halfStars` and then emits `committed`.
Row {
    id: root

    property int halfStars: 0
    property real size: 16
    property bool interactive: true
    // The half star under the pointer, 0 when none.
    property int hoverValue: 0
    readonly property int displayed: hoverValue > 0 ? hoverValue : halfStars

    signal committed(int halfStars)

    function commit(value) {
        halfStars = value
        committed(value)
    }

    spacing: 4

    HoverHandler {
        onHoveredChanged: if (!hovered) root.hoverValue = 0
    }

    Repeater {
        model: 5

        delegate: Item {
            id: star

            required property int index
            readonly property int number: index + 1

            implicitWidth: glyph.implicitWidth
            implicitHeight: glyph.implicitHeight

            SymbolIcon {
                id: glyph
                anchors.centerIn: parent
                name: Ratings.starSymbol(star.number, root.displayed)
                size: root.size
                color: Ratings.starLit(star.number, root.displayed) ? Theme.gold : Theme.tertiaryText

                Behavior on color {
                    ColorAnimation {
                        duration: Motion.hover.duration
                        easing: Motion.hover.easing
                    }
                }
            }

            // Left half: the half star; right half: the whole star.
            Repeater {
                model: root.interactive ? 2 : 0

                delegate: Item {
                    required property int index
                    readonly property int value: 2 * star.number - 1 + index

                    objectName: "half" + value
                    x: index * star.width / 2
                    width: star.width / 2
                    height: star.height

                    HoverHandler {
                        onHoveredChanged: {
                            if (hovered)
                                root.hoverValue = parent.value
                            else if (root.hoverValue === parent.value)
                                root.hoverValue = 0
                        }
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: root.commit(parent.value)
                    }
                }
            }
        }
    }

    SymbolIcon {
        id: remove
        objectName: "removeRating"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.interactive && root.halfStars > 0
        leftPadding: 4
        name: "xmark.circle.fill"
        size: 0.6 * root.size
        color: Theme.tertiaryText
        ToolTip.text: "Retirer ma note"
        ToolTip.visible: removeHover.hovered
        ToolTip.delay: 600

        HoverHandler {
            id: removeHover
        }
        Item {
            anchors.fill: parent
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.commit(0)
            }
        }
    }
}
