import QtQuick
import QtQuick.Controls
import Vimbo

// "Ma critique": the stars, saved at once, and the review, saved a second after the last key and
// when the page is left; the status says whether a save waits, has just been made, or when.
Column {
    id: section

    required property ReviewEditor review

    spacing: 14

    SectionHeader {
        width: section.width
        title: "Ma critique"
        subtitle: "Visible uniquement dans Vimbo"
    }
    Item {
        width: section.width
        height: stars.height

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            StarRating {
                id: stars
                objectName: "myRating"
                anchors.verticalCenter: parent.verticalCenter
                size: 22
                halfStars: section.review.rating
                // A click sets the stars itself: they follow the stored rating again, which another
                // page of the title or another computer may change.
                onCommitted: value => {
                    section.review.setRating(value);
                    stars.halfStars = Qt.binding(() => section.review.rating);
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: section.review.ratingText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: Theme.tertiaryText
            }
        }
        Row {
            objectName: "reviewStatus"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            opacity: section.review.statusText !== "" ? 1 : 0

            Behavior on opacity {
                MotionAnimation { motion: Motion.smooth }
            }

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: section.review.justSaved && !section.review.editing
                name: "checkmark"
                size: 11
                color: Theme.fresh
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: section.review.statusText
                textFormat: Text.PlainText
                font: Fonts.caption
                color: section.review.justSaved && !section.review.editing ? Theme.fresh : Theme.tertiaryText
            }
        }
    }
    Rectangle {
        width: Math.min(section.width, 780)
        height: Math.max(90, editor.implicitHeight + 20)
        radius: 11
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline

        FocusRing {
            target: editor
            radius: 11 + outset
        }
        TextArea {
            id: editor
            objectName: "reviewEditor"
            anchors.fill: parent
            anchors.margins: 10
            padding: 0
            text: section.review.draft
            font: Fonts.system(13)
            color: Theme.primaryText
            selectionColor: Theme.accent
            wrapMode: TextEdit.Wrap
            background: null
            // Tab leaves the review for the next control, as everywhere else: a review needs no tab.
            KeyNavigation.priority: KeyNavigation.BeforeItem
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            onTextChanged: if (text !== section.review.draft) section.review.draft = text
        }
        Text {
            // Where the first line of text starts.
            x: 10
            y: 10
            visible: editor.text.length === 0
            text: "Ce que vous en avez pensé…"
            font: Fonts.system(13)
            color: Theme.tertiaryText
        }
    }
}
