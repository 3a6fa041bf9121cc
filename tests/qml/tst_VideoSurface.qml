import QtQuick
import QtTest
import Vimbo

TestCase {
    name: "VideoSurface"
    when: windowShown
    width: 400
    height: 300

    VideoSurface {
        id: surface
    }

    function test_neverSmallerThan64By36() {
        surface.width = 10
        surface.height = 10
        compare(surface.width, 64)
        compare(surface.height, 36)
        surface.width = 320
        surface.height = 180
        compare(surface.width, 320)
        compare(surface.height, 180)
    }
}
