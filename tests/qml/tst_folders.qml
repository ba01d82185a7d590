import QtQuick
import QtTest
import Mivora

// The folders tab as a user goes through it: a new folder from the overview, its
// collection, the back step and deleting the folder.
Item {
    id: root
    width: 1000
    height: 700

    FoldersScreen {
        id: screen
        anchors.fill: parent
        focus: true
    }

    readonly property FoldersScreenState folders: Services.foldersScreen

    // Visible items named `name` below `item`, in tree order.
    function findAll(item, name, out) {
        out = out || []
        if (item.objectName === name && item.visible)
            out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, out)
        return out
    }
    function one(name) {
        const found = findAll(root.Window.window.contentItem, name)
        return found.length > 0 ? found[0] : null
    }

    TestCase {
        name: "Folders"
        when: windowShown

        function folderRows() {
            const out = []
            const rows = root.folders.overview.rows
            for (let i = 0; i < rows.count; ++i) {
                const id = rows.data(rows.index(i, 0), GroupListModel.FolderIdRole)
                if (id !== "")
                    out.push(id)
            }
            return out
        }

        function test_createOpenBackAndDelete() {
            const before = folderRows().length
            mouseClick(one(before === 0 ? "createFolderPill" : "newFolderButton"))
            tryVerify(() => one("folderName") !== null && one("folderName").activeFocus)
            // "Готово" with a blank name keeps the sheet open.
            mouseClick(one("trailing"))
            wait(50)
            verify(one("folderName") !== null)
            for (const c of "test")
                keyClick(c)
            mouseClick(one("symbol:flame"))
            mouseClick(one("trailing"))
            tryVerify(() => one("folderName") === null)
            tryVerify(() => folderRows().length === before + 1)
            const id = folderRows()[before]

            tryVerify(() => one("group:folder:" + id) !== null)
            mouseClick(one("group:folder:" + id))
            tryCompare(root.folders, "isOpen", true)
            compare(root.folders.collection.title, "test")
            tryVerify(() => one("folderMoreButton") !== null)
            verify(one("listenPill") === null)
            compare(root.folders.collection.icon, "flame")

            keyClick(Qt.Key_Escape)
            tryCompare(root.folders, "isOpen", false)

            // The menu's delete asks first; only the confirming button deletes.
            root.folders.folderMenu(id).trigger("delete")
            tryVerify(() => one("action") !== null)
            wait(500) // the sheet's entrance
            mouseClick(one("action"))
            tryVerify(() => one("action") === null)
            tryVerify(() => folderRows().length === before)
        }
    }
}
