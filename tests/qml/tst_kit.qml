import QtQuick
import QtTest
import Mivora

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: pressableComponent
        Pressable {
            width: 100
            height: 40
            Rectangle { anchors.fill: parent }
        }
    }
    Component {
        id: inkComponent
        InkButton { text: "Go"; width: 200 }
    }
    Component {
        id: headerComponent
        SheetHeader { width: 360; title: "Title"; leadingText: "Cancel"; trailingText: "Done" }
    }
    Component {
        id: glassComponent
        Glass { width: 120; height: 44; shadow: true }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "KitPressable"
        when: windowShown

        function settle(p, scale) {
            const body = findNamed(p, "pressableBody")
            tryVerify(() => Math.abs(body.scale - scale) < 0.001, 1000, "scale " + body.scale)
        }

        function test_interactive_data() {
            return [
                { tag: "interactive", interactive: true, hoverScale: 1.02,
                  cursor: Qt.PointingHandCursor, role: Accessible.Button },
                { tag: "passive", interactive: false, hoverScale: 1,
                  cursor: Qt.ArrowCursor, role: Accessible.NoRole },
            ]
        }
        function test_interactive(data) {
            const p = createTemporaryObject(pressableComponent, root,
                                            { interactive: data.interactive, tooltip: "Tip" })
            const spy = createTemporaryObject(spyComponent, root, { target: p, signalName: "tapped" })
            compare(findNamed(p, "pressableMouse").cursorShape, data.cursor)
            compare(p.Accessible.role, data.role)
            compare(p.Accessible.name, data.interactive ? "Tip" : "")

            mouseMove(p, 50, 20)
            verify(p.hovered)
            settle(p, data.hoverScale)
            mousePress(p, 50, 20)
            verify(p.pressed)
            settle(p, 0.94)
            mouseRelease(p, 50, 20)
            compare(spy.count, 1)
            settle(p, data.hoverScale)
            mouseMove(root, 300, 250)
            settle(p, 1)
        }

        function test_longAndSecondary() {
            const p = createTemporaryObject(pressableComponent, root, { interactive: true })
            const taps = createTemporaryObject(spyComponent, root, { target: p, signalName: "tapped" })
            const longs = createTemporaryObject(spyComponent, root, { target: p, signalName: "longPressed" })
            const seconds = createTemporaryObject(spyComponent, root, { target: p, signalName: "secondaryTapped" })
            mousePress(p, 30, 10)
            longs.wait(2000)
            verify(!p.pressed)
            mouseRelease(p, 30, 10)
            compare(taps.count, 0)
            mouseClick(p, 70, 15, Qt.RightButton)
            compare(seconds.count, 1)
            compare(seconds.signalArguments[0][0], Qt.point(70, 15))
            compare(taps.count, 0)
        }

        function test_keyboard() {
            const p = createTemporaryObject(pressableComponent, root, { interactive: true })
            const taps = createTemporaryObject(spyComponent, root, { target: p, signalName: "tapped" })
            const longs = createTemporaryObject(spyComponent, root, { target: p, signalName: "longPressed" })
            verify(p.activeFocusOnTab)
            p.forceActiveFocus()
            tryVerify(() => p.activeFocus)
            verify(findNamed(p, "focusRing").visible)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(taps.count, 2)
            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            compare(longs.count, 1)
            p.interactive = false
            keyClick(Qt.Key_Return)
            compare(taps.count, 2)
        }
    }

    TestCase {
        name: "KitButtons"
        when: windowShown

        function test_inkButtonWithoutAction() {
            const b = createTemporaryObject(inkComponent, root)
            const spy = createTemporaryObject(spyComponent, root, { target: b, signalName: "clicked" })
            mouseClick(b)
            compare(spy.count, 1)
            compare(b.opacity, 1)
            b.enabled = false
            tryCompare(b, "opacity", 0.35)
            mouseClick(b)
            compare(spy.count, 1)
        }

        function test_sheetHeaderDisabledTrailing() {
            const h = createTemporaryObject(headerComponent, root, { trailingEnabled: false })
            const done = createTemporaryObject(spyComponent, root, { target: h, signalName: "trailingClicked" })
            const cancel = createTemporaryObject(spyComponent, root, { target: h, signalName: "leadingClicked" })
            const trailing = findNamed(h, "trailing")
            compare(trailing.opacity, 0.4)
            // Still a button for screen readers, only an unavailable one.
            compare(trailing.Accessible.role, Accessible.Button)
            verify(!trailing.enabled)
            mouseClick(trailing)
            compare(done.count, 0)
            mouseClick(findNamed(h, "leading"))
            compare(cancel.count, 1)
            h.trailingEnabled = true
            compare(trailing.opacity, 1)
            mouseClick(trailing)
            compare(done.count, 1)
        }

        function test_sheetHeaderLeadingOnlyWithText() {
            const h = createTemporaryObject(headerComponent, root, { leadingText: "" })
            verify(!findNamed(h, "leading").visible)
        }
    }

    TestCase {
        name: "KitTheme"
        when: windowShown

        function cleanup() {
            Services.prefs.theme = "light"
            Theme.blend.complete()
        }

        function test_blendHalfway() {
            Services.prefs.theme = "light"
            Theme.blend.complete()
            compare(Theme.ink, Qt.color("#000000"))
            Services.prefs.theme = "dark"
            Theme.blend.stop()
            Theme.progress = 0.25
            verify(!Theme.isDark)
            fuzzyCompare(Theme.ink.r, 0.25, 0.01)
            fuzzyCompare(Theme.paper.r, 0.75, 0.01)
            Theme.progress = 0.5
            verify(Theme.isDark)
            fuzzyCompare(Theme.canvas.g, (0xF4 + 0x11) / 2 / 255, 0.01)
            Theme.progress = 1
            compare(Theme.ink, Qt.color("#FFFFFF"))
            compare(Theme.glass, Qt.color("#9E2A2A2C"))
        }

        // A switch back during a blend starts from the colours on screen.
        function test_reverseMidway() {
            Services.prefs.theme = "light"
            Theme.blend.complete()
            Services.prefs.theme = "dark"
            Theme.blend.stop()
            Theme.progress = 0.5
            const shown = Theme.ink.r
            Services.prefs.theme = "light"
            Theme.blend.stop()
            fuzzyCompare(Theme.ink.r, shown, 0.01)
            verify(Theme.isDark)
            Theme.progress = 1
            compare(Theme.ink, Qt.color("#000000"))
            verify(!Theme.isDark)
        }

        function test_shadowIsWiderInTheDark() {
            const g = createTemporaryObject(glassComponent, root)
            const shadow = findNamed(g, "shadow")
            Services.prefs.theme = "light"
            Theme.blend.complete()
            compare(Theme.shadowBlur, 14)
            compare(shadow.blur, 14)
            compare(shadow.margin, 3 * 14 + 20)
            Services.prefs.theme = "dark"
            Theme.blend.complete()
            compare(Theme.shadowBlur, 18)
            compare(shadow.blur, 18)
            compare(shadow.margin, 3 * 18 + 20)
        }

        function test_glassTint_data() {
            return [
                { tag: "plain", props: {}, tint: "glassStrong" },
                { tag: "blurred", props: { blur: true, backdropped: true }, tint: "glass" },
                { tag: "blurred emphasised", props: { blur: true, emphasised: true, backdropped: true }, tint: "glassStrong" },
                { tag: "blur without backdrop", props: { blur: true }, tint: "glassStrong" },
                { tag: "given", props: { tint: "#FF123456" }, tint: "#FF123456" },
                { tag: "backdrop holds the glass", props: { blur: true, backdrop: root }, tint: "glassStrong" },
            ]
        }
        function test_glassTint(data) {
            const props = Object.assign({}, data.props)
            if (props.backdropped) {
                // Beside the glass: a backdrop that contains the glass is never blurred.
                props.backdrop = createTemporaryQmlObject("import QtQuick; Item {}", root)
                delete props.backdropped
            }
            const g = createTemporaryObject(glassComponent, root, props)
            const want = data.tint.startsWith("#") ? Qt.color(data.tint) : Theme[data.tint]
            compare(g.tintColor, want)
        }

        function test_glassShapeRadius_data() {
            return [
                { tag: "capsule", shape: GlassShape.Capsule, width: 120, height: 44, radius: 22 },
                { tag: "circle", shape: GlassShape.Circle, width: 50, height: 50, radius: 25 },
                { tag: "rect", shape: GlassShape.Rect, width: 300, height: 200, radius: Theme.rectRadius },
            ]
        }
        function test_glassShapeRadius(data) {
            const g = createTemporaryObject(glassComponent, root,
                                            { shape: data.shape, width: data.width, height: data.height })
            compare(g.radius, data.radius)
            compare(findNamed(g, "glassTint").radius, data.radius)
        }

        // The text's own font and line height follow its style; small body text is quieter.
        function test_textStyle_data() {
            return [
                { tag: "display large", style: TextStyle.DisplayLarge, font: Theme.displayLarge, line: 38, color: "ink" },
                { tag: "body small", style: TextStyle.BodySmall, font: Theme.bodySmall, line: 17, color: "secondary" },
                { tag: "label small", style: TextStyle.LabelSmall, font: Theme.labelSmall, line: 13, color: "ink" },
            ]
        }
        function test_textStyle(data) {
            const t = createTemporaryQmlObject("import Mivora; MText { text: \"Mivora\" }", root)
            t.textStyle = data.style
            compare(t.font.family, data.font.family)
            compare(t.font.pixelSize, data.font.pixelSize)
            compare(t.font.weight, data.font.weight)
            compare(t.lineHeight, data.line)
            compare(t.color, Theme[data.color])
        }
    }

    TestCase {
        name: "KitIcons"
        when: windowShown

        function test_symbols() {
            compare(MivoraIcons.symbol("heart.fill"), MivoraIcons.symbol("heart"))
            compare(MivoraIcons.symbol("unknown"), "folder")
            compare(MivoraIcons.source("youtube"), "smart_display")
        }
    }
}
