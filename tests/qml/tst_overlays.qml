import QtQuick
import QtTest
import Mivora

Item {
    id: root
    width: 800
    height: 600

    // Controls that open menus: one high up, one in the lower part of the window.
    Rectangle { id: topControl; x: 100; y: 40; width: 80; height: 40 }
    Rectangle { id: bottomControl; x: 100; y: 520; width: 80; height: 40 }

    Component {
        id: screenComponent
        Item {}
    }
    Component {
        id: customContent
        Item {
            property SheetPopup sheet
            property string greeting
            implicitHeight: 200
        }
    }

    TestCase {
        id: test
        name: "Overlays"
        when: windowShown

        property var result
        property int calls: 0

        function record(value) {
            result = value
            ++calls
        }

        function init() {
            result = "unset"
            calls = 0
            root.Window.window.width = 800
            root.Window.window.height = 600
        }

        function openSheet(sheet) {
            verify(sheet)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_sheetPassesItselfAndProperties() {
            const sheet = openSheet(Overlays.sheet(root, customContent, { greeting: "hi" }, record))
            compare(sheet.body.greeting, "hi")
            compare(sheet.body.sheet, sheet)
            sheet.body.sheet.finish({ answer: 42 })
            tryCompare(test, "calls", 1)
            compare(result.answer, 42)
        }

        function test_sheetIsACardFrom700() {
            root.Window.window.width = 699
            let sheet = openSheet(Overlays.sheet(root, customContent, {}, record))
            verify(!sheet.card)
            compare(sheet.width, 699)
            // A bottom sheet sits on the window's bottom edge.
            tryCompare(sheet, "y", 600 - sheet.height)
            sheet.close()
            tryCompare(test, "calls", 1)

            root.Window.window.width = 700
            sheet = openSheet(Overlays.sheet(root, customContent, {}, record))
            verify(sheet.card)
            compare(sheet.width, 540)
            compare(sheet.x, 80)
            sheet.close()
            tryCompare(test, "calls", 2)
        }

        function test_askTextTrimsAndConfirmsEmpty() {
            const sheet = openSheet(Overlays.askText(root, "Название", "Имя", "", record))
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            tryCompare(test, "calls", 1)
            compare(result, "")
        }

        function test_askTextDonePillReturnsTrimmedText() {
            const sheet = openSheet(Overlays.askText(root, "Название", "", "  Музыка ", record))
            const header = findChild(sheet.body, "header")
            verify(header)
            header.trailingClicked()
            tryCompare(test, "calls", 1)
            compare(result, "Музыка")
        }

        function test_askTextCancelledOrDismissedIsNull() {
            let sheet = openSheet(Overlays.askText(root, "Название", "", "text", record))
            findChild(sheet.body, "header").leadingClicked()
            tryCompare(test, "calls", 1)
            compare(result, null)

            result = "unset"
            sheet = openSheet(Overlays.askText(root, "Название", "", "text", record))
            keyClick(Qt.Key_Escape)
            tryCompare(test, "calls", 2)
            compare(result, null)
        }

        function test_confirmOnlyTheActionSaysYes() {
            let sheet = openSheet(Overlays.confirm(root, "Удалить?", "", "Удалить", record))
            // A tap on the backdrop, outside the centred card.
            mouseClick(root, 20, 20)
            tryCompare(test, "calls", 1)
            compare(result, false)

            sheet = openSheet(Overlays.confirm(root, "Удалить?", "Навсегда", "Удалить", record))
            mouseClick(findChild(sheet.body, "action"))
            tryCompare(test, "calls", 2)
            compare(result, true)

            sheet = openSheet(Overlays.confirm(root, "Удалить?", "", "Удалить", record))
            mouseClick(findChild(sheet.body, "cancel"))
            tryCompare(test, "calls", 3)
            compare(result, false)
        }

        function test_resultForAVanishedScreenIsDropped() {
            const screen = screenComponent.createObject(root)
            const sheet = openSheet(Overlays.askText(screen, "Название", "", "", record))
            screen.destroy()
            wait(0)
            // The sheet answers in its own handler of `closed`, which runs before the spy's.
            const closed = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"closed\" }", root)
            closed.target = sheet
            keyClick(Qt.Key_Escape)
            closed.wait()
            compare(calls, 0)
        }

        function test_menuFromTheLowerPartOpensUpwards() {
            const menu = Overlays.menu(bottomControl, [{ label: "Один" }, { label: "Два" }], null, record)
            tryCompare(menu, "opened", true)
            verify(menu.placement.upwards)
            compare(menu.y + menu.height, 520 - 8)
            compare(menu.x, 100)
            keyClick(Qt.Key_Escape)
            tryCompare(test, "calls", 1)
        }

        function test_menuScrollsWhenTallerThanTheWindowAllows() {
            root.Window.window.height = 300
            let entries = []
            for (let i = 0; i < 20; ++i)
                entries.push({ label: "Пункт " + i, action: function() {} })
            const menu = Overlays.menu(root, entries, Qt.point(150, 160), record)
            tryCompare(menu, "opened", true)
            compare(menu.height, 140) // the room above the click, less margins
            verify(menu.contentItem.interactive)
            verify(menu.y >= 12)
            keyClick(Qt.Key_Escape)
            tryCompare(test, "calls", 1)
        }

        function test_rowActionRunsAfterTheMenuClosed() {
            let menu = null
            let menuWasVisible = true
            let order = []
            const entries = [
                { label: "Открыть", icon: "link", action: function() {
                    menuWasVisible = menu.visible
                    order.push("action")
                } },
                { label: "" },
                { label: "Удалить", emphasised: true }
            ]
            menu = Overlays.menu(topControl, entries, null, function() { order.push("done"); record(true) })
            tryCompare(menu, "opened", true)
            verify(!menu.placement.upwards)
            // The first row: 6 below the menu's top edge.
            mouseClick(root, menu.x + 100, menu.y + 6 + 10)
            tryCompare(test, "calls", 1)
            compare(menuWasVisible, false)
            compare(order, ["action", "done"])
        }

        function test_menuByKeyboardSkipsDividers() {
            let picked = ""
            const entries = [
                { label: "Один", action: function() { picked = "one" } },
                { label: "" },
                { label: "Два", action: function() { picked = "two" } }
            ]
            const menu = Overlays.menu(topControl, entries, null, record)
            tryCompare(menu, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(menu.current, 2)
            keyClick(Qt.Key_Down) // wraps to the first
            compare(menu.current, 0)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            tryCompare(test, "calls", 1)
            compare(picked, "two")
        }

        function test_menuEntryObjects() {
            let ran = false
            const entry = Qt.createQmlObject('import Mivora; MenuEntry { label: "Избранное"; checked: true }', root)
            entry.action = function() { ran = true }
            verify(!Geometry.isSeparator(entry))
            const menu = Overlays.menu(topControl, [entry], null, record)
            tryCompare(menu, "opened", true)
            mouseClick(root, menu.x + 100, menu.y + 6 + 10)
            tryCompare(test, "calls", 1)
            verify(ran)
        }
    }
}
