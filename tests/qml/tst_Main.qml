import QtQuick
import QtTest
import Vimbo

TestCase {
    name: "Main"

    function test_themeIsDark() {
        verify(Theme.windowBackground.hslLightness < 0.2)
    }
}
