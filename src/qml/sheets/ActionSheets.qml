import QtQuick
import QtQuick.Dialogs
import Mivora

// The sheets, prompts and menus behind the item actions and the add sheet, opened over
// `context` (the shell). Screens reach them through the shell; the item actions ask for them
// with their request signals and get the answers back through their finish calls.
Item {
    id: host

    required property Item context
    readonly property VideoActions actions: Services.actions
    // Where the last item menu opened, so a menu it leads to opens there too.
    property var lastMenuPoint: null

    function openAdd(text) {
        Overlays.sheet(context, addSheet, { text: text || "", pickCategory: host.pickCategory }, null, true)
    }
    // The item menu at a point in window coordinates (null: next to `from`).
    function itemMenu(from, videoId, at, includeOpen, includeSelect) {
        const menu = actions.menu(videoId, includeOpen !== false, includeSelect !== false)
        if (!menu)
            return
        lastMenuPoint = at
        Overlays.menu(from, menu, at)
    }
    // done(key) with the chosen category key, or done(undefined) when dismissed.
    function pickCategory(current, done) {
        Overlays.sheet(context, categoryPicker, { current: current || "" }, value => {
            if (done)
                done(typeof value === "string" && value !== "" ? value : undefined)
        })
    }
    function chooseFolders(ids) {
        Overlays.sheet(context, folderPicker, { ids: ids }, null)
    }
    function arrangeCategories() {
        Overlays.sheet(context, arrangeSheet, {}, null)
    }
    // The share menu next to `from`.
    function shareMenu(from, videoId) {
        const menu = actions.shareMenu(videoId)
        if (menu)
            Overlays.menu(from, menu, null)
    }
    // The send sheet for these items; no items: files only.
    function sendToDevice(ids) {
        return Overlays.sheet(context, nearbySendSheet, { ids: ids || [] }, null)
    }
    // done() when the sheet has closed, however it closed.
    function showOffer(offer, done) {
        const sheet = Overlays.sheet(context, incomingSheet, { offer: offer }, () => { if (done) done() })
        if (!sheet && done)
            done()
        return sheet
    }
    function openSettings() {
        return Overlays.sheet(context, settingsSheet, { sheets: host }, null)
    }
    function openStats() {
        return Overlays.sheet(context, statsSheet, {}, null)
    }
    function placeholder(title, icon, text) {
        Overlays.sheet(context, placeholderSheet, { title: title, icon: icon, text: text || "" }, null)
    }

    Connections {
        target: host.actions
        function onNoticeRequested(text, icon) { Notice.show(text, icon) }
        function onDeleteRequested(ids, title, message, action) {
            Overlays.confirm(host.context, title, message, action, ok => host.actions.finishDelete(ids, ok))
        }
        function onRenameRequested(videoId, title, initial) {
            Overlays.askText(host.context, title, "", initial, text => {
                if (text !== null)
                    host.actions.finishRename(videoId, text)
            })
        }
        function onSaveFileRequested(ids, fileName) {
            saveDialog.ids = ids
            saveDialog.selectedFile = host.actions.saveLocation(fileName)
            saveDialog.open()
        }
        function onFolderPickerRequested(ids) { host.chooseFolders(ids) }
        function onCategoryPickerRequested(ids, current) {
            host.pickCategory(current, key => {
                if (key !== undefined)
                    host.actions.applyCategory(ids, key)
            })
        }
        function onNearbySendRequested(ids) { host.sendToDevice(ids) }
        function onShareRequested(videoId) {
            const menu = host.actions.shareMenu(videoId)
            if (menu)
                Overlays.menu(host.context, menu, host.lastMenuPoint)
        }
    }

    FileDialog {
        id: saveDialog
        property var ids: []
        title: qsTranslate("Mivora", "Отправить в Mivora")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "mivora"
        // Qt's own dialog says "Open" even when it saves.
        acceptLabel: qsTranslate("Mivora", "Сохранить")
        nameFilters: [qsTranslate("Mivora", "Файлы Mivora") + " (*.mivora)"]
        onAccepted: host.actions.writeMivoraFile(ids, selectedFile)
    }

    Component {
        id: nearbySendSheet
        NearbySendSheet {}
    }
    Component {
        id: incomingSheet
        IncomingSheet {}
    }
    Component {
        id: settingsSheet
        SettingsScreen {}
    }
    Component {
        id: statsSheet
        StatsSheet {}
    }
    Component {
        id: placeholderSheet
        PlaceholderSheet {}
    }
    Component {
        id: addSheet
        AddSheet {}
    }
    Component {
        id: categoryPicker
        CategoryPicker {}
    }
    Component {
        id: folderPicker
        FolderPicker {}
    }
    Component {
        id: arrangeSheet
        CategoryArrangeSheet {}
    }
}
