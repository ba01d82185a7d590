pragma Singleton
import QtQuick
import Mivora

// The palette and text styles of the current theme.
QtObject {
    id: theme

    readonly property SystemPalette system: SystemPalette {}
    readonly property bool isDark: {
        const mode = Services.prefs.theme
        if (mode === "dark")
            return true
        if (mode === "light")
            return false
        return system.window.hslLightness < 0.5
    }

    readonly property color ink: isDark ? "#FFFFFFFF" : "#FF000000"
    readonly property color paper: isDark ? "#FF000000" : "#FFFFFFFF"
    readonly property color fill: isDark ? "#14FFFFFF" : "#0D000000"
    readonly property color fillStrong: isDark ? "#24FFFFFF" : "#1A000000"
    readonly property color secondary: isDark ? "#99EBEBF5" : "#993C3C43"
    readonly property color tertiary: isDark ? "#4DEBEBF5" : "#4D3C3C43"
    readonly property color canvas: isDark ? "#FF111112" : "#FFF4F4F5"

    readonly property string textFamily: "Inter"
    readonly property string displayFamily: "Inter Display"
    readonly property string iconFamily: "Material Icons"

    readonly property font displayLarge: Qt.font({ family: displayFamily, pixelSize: 34, weight: Font.Bold, letterSpacing: -0.6 })
    readonly property font titleLarge: Qt.font({ family: textFamily, pixelSize: 21, weight: Font.Bold, letterSpacing: -0.35 })
    readonly property font titleMedium: Qt.font({ family: textFamily, pixelSize: 17, weight: Font.DemiBold, letterSpacing: -0.25 })
    readonly property font bodyLarge: Qt.font({ family: textFamily, pixelSize: 16, weight: Font.Normal, letterSpacing: -0.2 })
    readonly property font bodyMedium: Qt.font({ family: textFamily, pixelSize: 15, weight: Font.Normal, letterSpacing: -0.15 })
    readonly property font labelLarge: Qt.font({ family: textFamily, pixelSize: 15, weight: Font.DemiBold, letterSpacing: -0.15 })
}
