import QtQuick
import QtTest
import Mivora

// The settings screen in its sheet, the statistics and the send sheet as settings opens
// them, against the run's services (nearby sharing off).
Item {
    id: root
    width: 1000
    height: 760

    Component {
        id: settingsScreen
        SettingsScreen {}
    }
    Component {
        id: statsSheet
        StatsSheet {}
    }
    // Content taller than any sheet, as the statistics of a big library are.
    Component {
        id: tallSheet
        Item {
            property SheetPopup sheet
            readonly property string title: "Tall"
            implicitHeight: 2000
            Flickable {
                objectName: "tall"
                anchors.fill: parent
                contentHeight: 3000
            }
        }
    }
    Component {
        id: sendSheet
        NearbySendSheet {}
    }

    function findAll(item, name, out) {
        out = out || []
        if (item.objectName === name && item.visible)
            out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, out)
        return out
    }
    // The sliding capsule of the segmented choice that holds `segment`.
    function capsuleOf(segment) {
        const control = segment.parent.parent
        for (let i = 0; i < control.children.length; ++i)
            if (control.children[i].objectName === "selection")
                return control.children[i]
        return null
    }
    function one(item, name) {
        const found = findAll(item, name)
        return found.length === 1 ? found[0] : null
    }

    TestCase {
        id: test
        name: "Settings"
        when: windowShown

        function open(component, properties) {
            const sheet = Overlays.sheet(root, component, properties || {}, null)
            verify(sheet)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_choicesWriteThePreferencesAtOnce() {
            const sheet = open(settingsScreen)
            compare(sheet.body.title, "Настройки")
            verify(one(sheet.body, "settingsClose"))
            verify(!one(sheet.body, "settingsBack"))

            // The controls show what is stored as soon as the screen is up.
            compare(one(sheet.body, "autoSortSwitch").checked, Services.prefs.autoSort)
            verify(one(sheet.body, "segment:" + Services.prefs.theme).Accessible.checked)

            const dark = one(sheet.body, "segment:dark")
            verify(dark)
            mouseClick(dark)
            compare(Services.prefs.theme, "dark")
            verify(dark.Accessible.checked)
            mouseClick(one(sheet.body, "segment:system"))
            compare(Services.prefs.theme, "system")
            mouseClick(dark)

            mouseClick(one(sheet.body, "segment:en"))
            compare(Services.prefs.language, "en")
            // The screen's own texts follow the new language.
            tryCompare(one(sheet.body, "segment:auto"), "tooltip", "Auto")
            // The new texts move the segments: click where they are drawn now.
            waitForRendering(sheet.body)
            // The theme's segments were made anew with their new labels; the capsule still
            // lies under the chosen one.
            const chosen = one(sheet.body, "segment:dark")
            const capsule = capsuleOf(chosen)
            verify(capsule && capsule.visible)
            tryCompare(capsule, "width", chosen.width)
            tryCompare(capsule, "x", chosen.x + 3)
            mouseClick(chosen)
            mouseClick(one(sheet.body, "segment:system"))
            compare(Services.prefs.theme, "system")
            mouseClick(one(sheet.body, "segment:ru"))
            compare(Services.prefs.language, "ru")
            tryCompare(one(sheet.body, "segment:auto"), "tooltip", "Авто")

            const autoSort = one(sheet.body, "autoSortSwitch")
            const before = Services.prefs.autoSort
            mouseClick(autoSort)
            compare(Services.prefs.autoSort, !before)
            mouseClick(autoSort)
            compare(Services.prefs.autoSort, before)

            // The about group has its version row; the update rows wait for the check.
            verify(one(sheet.body, "versionRow").title.startsWith("Mivora "))
            sheet.close()
        }

        function test_statisticsOfTheRunsLibrary() {
            const sheet = open(statsSheet)
            compare(sheet.body.title, "Статистика")
            const total = one(sheet.body, "tileTotal")
            verify(total)
            compare(total.number, String(Services.library.count))
            verify(one(sheet.body, "tileWatched").number.endsWith("%"))
            sheet.close()
        }

        function test_wheelScrollsASheetOverAnother() {
            const settings = open(settingsScreen)
            const sheet = open(tallSheet)
            const scroller = one(sheet.body, "tall")
            verify(scroller)
            verify(scroller.contentHeight > scroller.height)
            waitForRendering(sheet.body)
            mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -360)
            tryVerify(() => scroller.contentY > 0)
            sheet.close()
            settings.close()
        }

        function test_sendSheetWithSharingOff() {
            const sheet = open(sendSheet, { ids: [] })
            compare(sheet.body.title, "Отправить на устройство")
            compare(one(sheet.body, "summary").text, "Выберите файлы и устройство")
            const hint = one(sheet.body, "hintBox")
            verify(hint)
            verify(one(sheet.body, "radar"))
            compare(sheet.body.model.hint, "Передача выключена — включите её в Настройках Mivora.")
            sheet.close()
        }
    }
}
