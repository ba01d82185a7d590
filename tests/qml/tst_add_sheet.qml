import QtQuick
import QtTest
import Mivora

Item {
    id: root
    width: 800
    height: 900

    Component {
        id: addSheet
        AddSheet {}
    }

    TestCase {
        id: test
        name: "AddSheet"
        when: windowShown

        property int closes: 0
        property var asked: null

        function init() {
            closes = 0
            asked = null
        }

        // The way the shell opens it.
        function open(properties) {
            const sheet = Overlays.sheet(root, addSheet, properties, function() { ++test.closes }, true)
            verify(sheet)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        // Links on a reserved domain: the preview's fetch fails at once, without traffic.
        function test_sharedMessageFillsTheFields() {
            const sheet = open({ text: "Свет в горах https://example.invalid/clip/1" })
            const body = sheet.body
            compare(sheet.contentItem.Accessible.name, "Mivora")
            compare(findChild(body, "linkField").text, "https://example.invalid/clip/1")
            compare(findChild(body, "noteField").text, "Свет в горах")
            verify(findChild(body, "preview").visible)
            verify(findChild(body, "choices").visible)
            compare(findChild(body, "categoryPill").text, "Mivora решит сам")
            verify(findChild(body, "newFolderChip").visible)
            compare(findChild(body, "saveButton").text, "Сохранить в Mivora")
            verify(findChild(body, "saveButton").enabled)
            verify(findChild(body, "header").trailingEnabled)
            verify(findChild(body, "favoriteButton"))
            verify(findChild(body, "pasteButton"))
            sheet.close()
            tryCompare(test, "closes", 1)
        }

        function test_clearingTheLinkShowsTheHint() {
            const sheet = open({ text: "https://example.invalid/clip/2" })
            const body = sheet.body
            mouseClick(findChild(body, "clearLink"))
            compare(findChild(body, "linkField").text, "")
            verify(!findChild(body, "choices").visible)
            verify(!findChild(body, "saveButton").enabled)
            verify(!findChild(body, "header").trailingEnabled)
            tryVerify(() => findChild(body, "hint").visible && !findChild(body, "preview").visible)
            sheet.close()
        }

        function test_theCategoryPillAsksTheOpener() {
            const sheet = open({
                text: "https://example.invalid/clip/3",
                pickCategory: (current, done) => { test.asked = { current: current }; done("custom:Свадьбы") }
            })
            const pill = findChild(sheet.body, "categoryPill")
            mouseClick(pill)
            compare(asked.current, undefined)
            compare(pill.text, "Свадьбы")
            sheet.close()
        }

        function test_savingAddsTheItemAndCloses() {
            const before = Services.library.count
            const sheet = open({ text: "https://example.invalid/clip/4" })
            mouseClick(findChild(sheet.body, "saveButton"))
            compare(Services.library.count, before + 1)
            tryCompare(test, "closes", 1)

            // The same link again is recognised.
            const again = open({ text: "https://example.invalid/clip/4" })
            compare(findChild(again.body, "saveButton").text, "Уже в Mivora — обновить")
            verify(findChild(again.body, "duplicateLine").visible)
            again.close()
        }
    }
}
