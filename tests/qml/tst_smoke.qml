import QtQuick
import QtTest
import Mivora

TestCase {
    name: "Theme"
    function test_paletteFollowsMode() {
        Services.prefs.theme = "dark"
        tryCompare(Theme, "isDark", true)
        Services.prefs.theme = "light"
        tryCompare(Theme, "isDark", false)
    }
}
