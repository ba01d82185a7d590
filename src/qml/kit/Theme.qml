pragma Singleton
import QtQuick
import Mivora

// The palette and text styles of the current theme. A change of theme blends every colour
// from the old palette to the new one; `isDark` flips half-way.
QtObject {
    id: theme

    readonly property SystemPalette system: SystemPalette {}
    // The theme the preferences ask for; "system" follows the system palette. Bound to the
    // theme's own notification, so other preferences do not re-evaluate it.
    readonly property bool wantsDark: {
        const mode = Services.prefs.theme
        if (mode === "dark")
            return true
        if (mode === "light")
            return false
        return system.window.hslLightness < 0.5
    }

    readonly property var lightPalette: ({
        ink: "#FF000000", paper: "#FFFFFFFF", fill: "#0D000000", fillStrong: "#1A000000",
        secondary: "#993C3C43", tertiary: "#4D3C3C43", glass: "#B8FFFFFF",
        glassStrong: "#E6FFFFFF", rim: "#99FFFFFF", shadow: "#1F000000",
        canvas: "#FFF4F4F5", highlight: "#14000000", chip: "#FFF2F2F3", thumbnail: "#FFF1F1F2",
        isDark: false
    })
    readonly property var darkPalette: ({
        ink: "#FFFFFFFF", paper: "#FF000000", fill: "#14FFFFFF", fillStrong: "#24FFFFFF",
        secondary: "#99EBEBF5", tertiary: "#4DEBEBF5", glass: "#9E2A2A2C",
        glassStrong: "#D92A2A2C", rim: "#24FFFFFF", shadow: "#66000000",
        canvas: "#FF111112", highlight: "#1FFFFFFF", chip: "#FF1C1C1E", thumbnail: "#FF161618",
        isDark: true
    })

    // The blend runs from `from` (progress 0) to `to` (progress 1).
    property var from: lightPalette
    property var to: lightPalette
    property real progress: 1
    Component.onCompleted: {
        from = wantsDark ? darkPalette : lightPalette
        to = from
    }

    // Linear blend of two colours, channel by channel.
    function mix(a, b, t) {
        const x = Qt.color(a), y = Qt.color(b)
        return Qt.rgba(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t,
                       x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
    }

    readonly property bool isDark: progress >= 0.5 ? to.isDark : from.isDark
    readonly property color ink: mix(from.ink, to.ink, progress)
    readonly property color paper: mix(from.paper, to.paper, progress)
    readonly property color fill: mix(from.fill, to.fill, progress)
    readonly property color fillStrong: mix(from.fillStrong, to.fillStrong, progress)
    readonly property color secondary: mix(from.secondary, to.secondary, progress)
    readonly property color tertiary: mix(from.tertiary, to.tertiary, progress)
    readonly property color glass: mix(from.glass, to.glass, progress)
    readonly property color glassStrong: mix(from.glassStrong, to.glassStrong, progress)
    readonly property color rim: mix(from.rim, to.rim, progress)
    readonly property color shadow: mix(from.shadow, to.shadow, progress)
    readonly property color canvas: mix(from.canvas, to.canvas, progress)
    readonly property color highlight: mix(from.highlight, to.highlight, progress)
    // The opaque grey of an unselected chip.
    readonly property color chip: mix(from.chip, to.chip, progress)
    // The box a thumbnail fills until its picture is in.
    readonly property color thumbnail: mix(from.thumbnail, to.thumbnail, progress)

    onWantsDarkChanged: {
        // Start from the colours on screen, so a switch during a blend does not jump. The
        // values are copied: a colour read from a property keeps following that property.
        const now = { isDark: isDark }
        for (const key of ["ink", "paper", "fill", "fillStrong", "secondary", "tertiary", "glass",
                           "glassStrong", "rim", "shadow", "canvas", "highlight", "chip", "thumbnail"]) {
            const c = theme[key]
            now[key] = Qt.rgba(c.r, c.g, c.b, c.a)
        }
        blend.stop()
        from = now
        to = wantsDark ? darkPalette : lightPalette
        progress = 0
        blend.start()
    }

    readonly property NumberAnimation blend: NumberAnimation {
        target: theme
        property: "progress"
        from: 0
        to: 1
        duration: theme.quick
    }

    // Shared motion: the standard duration (ms) and the emphasised curve, for
    // `easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve`.
    readonly property int quick: 280
    readonly property list<real> emphasisCurve: [0.2, 0.9, 0.25, 1.0, 1, 1]
    // Pressing eases in quickly; letting go springs back more slowly.
    readonly property int pressDuration: 90
    readonly property int releaseDuration: 380
    // Menus and cards leave faster than they come.
    readonly property int menuEnterDuration: 260
    readonly property int exitDuration: 160
    readonly property int sheetEnterDuration: 320
    readonly property int sheetExitDuration: 220
    readonly property int paneDuration: 420
    // Paging between items, and a long text opening or closing.
    readonly property int pageDuration: 420
    // A notice's drop-in and its lift-out.
    readonly property int noticeDuration: 520
    readonly property int tooltipDelay: 600
    readonly property int cursorBlink: 530

    // Shared spacing (px).
    // Between a row's glyph and its texts, and between neighbouring controls.
    readonly property real gap: 12
    // Content from the side edges of a window or sheet.
    readonly property real edgeInset: 16
    // Running text in a sheet from its side edges.
    readonly property real textInset: 24
    // A list row's content from the row's ends, and the corners of its highlight.
    readonly property real rowInset: 12
    readonly property real rowRadius: 12
    // Dividers and quiet outlines.
    readonly property real hairline: 0.6

    // Glass geometry.
    readonly property real rectRadius: 22
    readonly property real rimWidth: 0.8
    readonly property real glassBlur: 22
    readonly property real shadowOffset: 6
    readonly property real shadowBlur: isDark ? 18 : 14

    readonly property string textFamily: "Inter"
    readonly property string displayFamily: "Inter Display"
    readonly property string iconFamily: "Material Icons"

    readonly property font displayLarge: Qt.font({ family: displayFamily, pixelSize: 34, weight: Font.Bold, letterSpacing: -0.6 })
    readonly property font displayMedium: Qt.font({ family: displayFamily, pixelSize: 28, weight: Font.Bold, letterSpacing: -0.5 })
    readonly property font headlineMedium: Qt.font({ family: displayFamily, pixelSize: 24, weight: Font.Bold, letterSpacing: -0.4 })
    readonly property font titleLarge: Qt.font({ family: textFamily, pixelSize: 21, weight: Font.Bold, letterSpacing: -0.35 })
    readonly property font titleMedium: Qt.font({ family: textFamily, pixelSize: 17, weight: Font.DemiBold, letterSpacing: -0.25 })
    readonly property font titleSmall: Qt.font({ family: textFamily, pixelSize: 15, weight: Font.DemiBold, letterSpacing: -0.15 })
    readonly property font bodyLarge: Qt.font({ family: textFamily, pixelSize: 16, weight: Font.Normal, letterSpacing: -0.2 })
    readonly property font bodyMedium: Qt.font({ family: textFamily, pixelSize: 15, weight: Font.Normal, letterSpacing: -0.15 })
    readonly property font bodySmall: Qt.font({ family: textFamily, pixelSize: 13, weight: Font.Normal, letterSpacing: -0.05 })
    readonly property font labelLarge: Qt.font({ family: textFamily, pixelSize: 15, weight: Font.DemiBold, letterSpacing: -0.15 })
    readonly property font labelMedium: Qt.font({ family: textFamily, pixelSize: 13, weight: Font.DemiBold, letterSpacing: -0.05 })
    readonly property font labelSmall: Qt.font({ family: textFamily, pixelSize: 11, weight: Font.DemiBold, letterSpacing: 0.05 })

    // Each TextStyle's font and line height (a multiple of its size).
    readonly property var textStyles: ({
        [TextStyle.DisplayLarge]: displayLarge, [TextStyle.DisplayMedium]: displayMedium,
        [TextStyle.HeadlineMedium]: headlineMedium, [TextStyle.TitleLarge]: titleLarge,
        [TextStyle.TitleMedium]: titleMedium, [TextStyle.TitleSmall]: titleSmall,
        [TextStyle.BodyLarge]: bodyLarge, [TextStyle.BodyMedium]: bodyMedium,
        [TextStyle.BodySmall]: bodySmall, [TextStyle.LabelLarge]: labelLarge,
        [TextStyle.LabelMedium]: labelMedium, [TextStyle.LabelSmall]: labelSmall
    })
    readonly property var lineHeights: ({
        [TextStyle.DisplayLarge]: 1.12, [TextStyle.DisplayMedium]: 1.14,
        [TextStyle.HeadlineMedium]: 1.18, [TextStyle.TitleLarge]: 1.22,
        [TextStyle.TitleMedium]: 1.28, [TextStyle.TitleSmall]: 1.3, [TextStyle.BodyLarge]: 1.42,
        [TextStyle.BodyMedium]: 1.4, [TextStyle.BodySmall]: 1.32, [TextStyle.LabelLarge]: 1.2,
        [TextStyle.LabelMedium]: 1.2, [TextStyle.LabelSmall]: 1.2
    })
    function lineHeight(style) {
        return lineHeights[style] ?? 1.2
    }
    function textStyle(style) {
        return textStyles[style] ?? bodyMedium
    }
}
