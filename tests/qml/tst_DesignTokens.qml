import QtQuick
import QtTest
import Vimbo

TestCase {
    id: testCase
    name: "DesignTokens"
    when: windowShown
    // A test case is hidden by default: pointer events need visible items.
    visible: true
    width: 400
    height: 200

    Component {
        id: animated

        Item {
            property alias animation: animation
            property real value: 0

            Behavior on value {
                MotionAnimation { id: animation; motion: Motion.panel }
            }
        }
    }

    Component {
        id: header

        SectionHeader {
            property int pressed: 0

            width: 400
            title: "Reprendre la lecture"
            actionTitle: "Tout voir"
            action: function() { pressed += 1 }
        }
    }

    function test_sectionHeaderActionRunsOnClick() {
        const item = createTemporaryObject(header, testCase)
        const button = findChild(item, "action")
        verify(button.visible)
        compare(button.baselineOffset + button.y, findChild(item, "title").baselineOffset + findChild(item, "title").y)
        mouseClick(button)
        compare(item.pressed, 1)
    }

    function test_motionsReachAnimations() {
        const item = createTemporaryObject(animated, testCase)
        compare(item.animation.duration, 380)
        compare(item.animation.easing.type, Easing.BezierSpline)
        compare(Motion.cinematic.duration, 650)
        // Springs run past their response while they settle, on a curve of their own.
        verify(Motion.hover.duration > 240)
        verify(Motion.hover.easing.type !== Easing.Linear)
        verify(Motion.hover.easing.type !== Easing.BezierSpline)
    }

    function test_ratingPillsForAMediaObject() {
        const pills = Ratings.pills({ imdbRating: 7.26, imdbVotes: "1,024", rottenTomatoes: 59, tmdbRating: 0, metascore: 39 }, false)
        compare(pills.length, 3)
        compare(pills[0].value, "7.3")
        compare(pills[0].detail, "1,024")
        compare(pills[1].tint, "rotten")
        compare(pills[2].label, "Metacritic")
        compare(pills[2].tint, "accent")
        compare(Ratings.pills({}, false).length, 0)
        compare(Ratings.pills({ imdbRating: null, rottenTomatoes: undefined }, true).length, 0)
    }

    function test_formatFromQml() {
        compare(Format.duration(3725), "1:02:05")
        compare(Format.runtime(135), "2 h 15")
        compare(Format.runtime(null), "")
        compare(Format.remaining(5400), "1 h 30 restantes")
        compare(Format.relative(null), "—")
        compare(Format.airDate("2024-03-05T10:00:00Z"), "5 mars 2024")
        compare(Format.airDate(undefined), "")
    }

    function test_themesListedInOrder() {
        compare(Theme.themes.length, 6)
        compare(Theme.themes[4].name, "emeraude")
        compare(Theme.themes[4].displayName, "Émeraude")
        compare(Theme.sectionPadding, 34)
        verify(Symbols.glyph("star.fill").length === 1)
    }
}
