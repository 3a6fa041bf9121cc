import QtQuick
import QtTest
import Vimbo

TestCase {
    id: testCase
    name: "StarRating"
    when: windowShown
    // A test case is hidden by default: pointer events need visible stars.
    visible: true
    width: 300
    height: 100

    Component {
        id: starsComponent

        StarRating {
            size: 20
        }
    }

    SignalSpy {
        id: committedSpy
        signalName: "committed"
    }

    function makeStars(properties) {
        const stars = createTemporaryObject(starsComponent, testCase, properties)
        committedSpy.clear()
        committedSpy.target = stars
        return stars
    }

    function half(stars, value) {
        return findChild(stars, "half" + value)
    }

    function symbols(stars) {
        const names = []
        for (let star = 1; star <= 5; ++star)
            names.push(Ratings.starSymbol(star, stars.displayed))
        return names
    }

    function test_storedRatingHoverPreviewAndLeave() {
        const stars = makeStars({ halfStars: 7 })
        compare(symbols(stars), ["star.fill", "star.fill", "star.fill", "star.leadinghalf.filled", "star"])
        const leftOfFifth = half(stars, 9)
        mouseMove(leftOfFifth, leftOfFifth.width / 2, leftOfFifth.height / 2)
        tryCompare(stars, "displayed", 9)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        tryCompare(stars, "displayed", 7)
        compare(committedSpy.count, 0)
    }

    function test_clickingAHalfStoresItAndCommits() {
        const stars = makeStars({ halfStars: 0 })
        compare(symbols(stars), ["star", "star", "star", "star", "star"])
        verify(!findChild(stars, "removeRating").visible)
        const rightOfSecond = half(stars, 4)
        mouseClick(rightOfSecond, rightOfSecond.width / 2, rightOfSecond.height / 2)
        compare(stars.halfStars, 4)
        compare(committedSpy.count, 1)
        compare(committedSpy.signalArguments[0][0], 4)
        verify(findChild(stars, "removeRating").visible)

        // Clicking the current value stores it again; it does not remove it.
        mouseClick(rightOfSecond, rightOfSecond.width / 2, rightOfSecond.height / 2)
        compare(stars.halfStars, 4)
        compare(committedSpy.count, 2)
    }

    function test_removeButtonClearsTheRating() {
        const stars = makeStars({ halfStars: 6 })
        const remove = findChild(stars, "removeRating")
        verify(remove.visible)
        mouseClick(remove, remove.width - 3, remove.height / 2)
        compare(stars.halfStars, 0)
        compare(committedSpy.count, 1)
        compare(committedSpy.signalArguments[0][0], 0)
        verify(!remove.visible)
    }

    function test_readOnlyStarsHaveNoHitAreasNorButton() {
        const stars = makeStars({ halfStars: 5, interactive: false })
        compare(half(stars, 1), null)
        verify(!findChild(stars, "removeRating").visible)
        mouseClick(stars, 5, stars.height / 2)
        compare(stars.halfStars, 5)
        compare(committedSpy.count, 0)
    }
}
