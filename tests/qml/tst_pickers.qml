import QtQuick
import QtTest
import Mivora

// The three organising sheets as their openers show them, over the run's empty library.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: folderPicker
        FolderPicker {}
    }
    Component {
        id: categoryPicker
        CategoryPicker {}
    }
    Component {
        id: arrangeSheet
        CategoryArrangeSheet {}
    }

    // Visible items named `name` below `item`, in tree order (repeaters' rows included).
    function findAll(item, name, out) {
        out = out || []
        if (item.objectName === name && item.visible)
            out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, out)
        return out
    }

    TestCase {
        id: test
        name: "Pickers"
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
        }

        function open(component, properties) {
            const sheet = Overlays.sheet(root, component, properties, record)
            verify(sheet)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        // Types into the prompt that the sheet opened on top of itself and confirms (QtTest
        // types ASCII only).
        function answer(text) {
            tryVerify(() => {
                const focused = root.Window.window.activeFocusItem
                return focused && focused.placeholderText !== undefined
            }, 2000, "the prompt's field has the focus")
            for (const ch of text)
                keyClick(ch)
            keyClick(Qt.Key_Return)
        }

        function test_tappingACategoryFinishesWithItsKey() {
            const sheet = open(categoryPicker, { current: "sound" })
            compare(sheet.body.title, "Категория")
            const rows = findAll(sheet.body, "categoryRow")
            compare(rows.length, 24)
            verify(rows[4].current)
            verify(rows[4].Accessible.checked)
            verify(!rows[1].current)
            compare(rows[1].Accessible.name, "Переходы")
            mouseClick(rows[1])
            tryCompare(test, "calls", 1)
            compare(result, "transitions")
        }

        function test_categoryDoneGivesNoKey() {
            const sheet = open(categoryPicker, { current: "" })
            findChild(sheet.body, "trailing").clicked()
            tryCompare(test, "calls", 1)
            compare(result, undefined)
        }

        function test_newCategoryFinishesWithACustomKey() {
            const sheet = open(categoryPicker, { current: "sound" })
            const row = findAll(sheet.body, "newCategoryRow")[0]
            verify(row)
            // Below the fold: taking the focus scrolls it into view, where a click reaches it.
            row.forceActiveFocus()
            mouseClick(row)
            answer("Weddings")
            tryCompare(test, "calls", 1)
            compare(result, "custom:Weddings")
        }

        function test_folderPickerMakesItsFirstFolder() {
            const sheet = open(folderPicker, { ids: [] })
            compare(sheet.body.title, "Папки")
            compare(findAll(sheet.body, "folderRow").length, 0)
            compare(findAll(sheet.body, "emptyText").length, 1)
            mouseClick(findAll(sheet.body, "newFolderRow")[0])
            answer("Picker test")
            tryVerify(() => findAll(sheet.body, "folderRow").length === 1)
            compare(findAll(sheet.body, "emptyText").length, 0)
            const row = findAll(sheet.body, "folderRow")[0]
            compare(row.Accessible.name, "Picker test")
            compare(row.Accessible.role, Accessible.CheckBox)
            // The picker has no items here, so the new folder holds none of them.
            verify(!row.checked)
            findChild(sheet.body, "trailing").clicked()
            tryCompare(test, "calls", 1)
            compare(result, undefined)
        }

        function test_arrangementShowsPinnedSoundWithItsButtons() {
            const sheet = open(arrangeSheet, {})
            compare(sheet.body.title, "Категории")
            const pinned = findAll(sheet.body, "pinnedRow")
            compare(pinned.length, 1)
            compare(pinned[0].Accessible.name, "Музыка")
            compare(findAll(pinned[0], "dragHandle").length, 1)
            // Other tests of the run may have saved items; "sound" is never among the others.
            verify(findAll(sheet.body, "otherRow").every(row => row.Accessible.name !== "Музыка"))
            compare(findAll(pinned[0], "pinButton")[0].Accessible.name, "Открепить")

            // Hiding dims the row at once; showing again leaves things as they were.
            const eye = findAll(pinned[0], "eyeButton")[0]
            compare(eye.Accessible.name, "Скрыть")
            mouseClick(eye)
            tryCompare(eye, "tooltip", "Показать")
            mouseClick(eye)
            tryCompare(eye, "tooltip", "Скрыть")
            sheet.close()
            tryCompare(test, "calls", 1)
        }
    }
}
