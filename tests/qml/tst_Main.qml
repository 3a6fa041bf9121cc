import QtQuick
import QtTest
import Vimbo

TestCase {
    name: "Main"

    function test_themeIsDark() {
        verify(Theme.canvasTop.hslLightness < 0.1)
        verify(Theme.canvasBottom.hslLightness < Theme.canvasTop.hslLightness)
    }
}
