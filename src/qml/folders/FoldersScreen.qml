import QtQuick
import QtQuick.Dialogs
import Mivora

// The folders tab: the overview and, once a group is picked, its collection, sliding in
// from the right; back (the button, Escape) slides the overview in again from the left.
FocusScope {
    id: root

    // The shell's sheets and menus.
    property ActionSheets sheets

    // The back step: true when it returned to the overview.
    function back() {
        return foldersState.back()
    }
    readonly property FoldersScreenState foldersState: Services.foldersScreen

    Keys.onEscapePressed: event => { event.accepted = root.back() }
    Keys.onBackPressed: event => { event.accepted = root.back() }

    Binding {
        target: root.foldersState.overview
        property: "active"
        value: root.visible && (!root.foldersState.isOpen || switcher.running)
    }

    function folderMenu(folderId, from, at) {
        const menu = foldersState.folderMenu(folderId)
        if (menu)
            Overlays.menu(from, menu, at)
    }
    function openEditor(folderId) {
        Overlays.sheet(root, editorSheet, { folderId: folderId }, null, true)
    }

    Connections {
        target: root.foldersState
        function onEditRequested(folderId) { root.openEditor(folderId) }
        function onDeleteRequested(folderId, title, message, action) {
            // The sheet came from a menu, so focus has nowhere to return to by itself:
            // Escape must still reach the open collection afterwards.
            Overlays.confirm(root, title, message, action, ok => {
                root.foldersState.finishDelete(folderId, ok)
                root.forceActiveFocus()
            })
        }
        function onNoticeRequested(text, icon) { Notice.show(text, icon) }
        function onExportRequested(folderId, proposed) {
            bookmarksSaveDialog.folderId = folderId
            bookmarksSaveDialog.selectedFile = proposed
            bookmarksSaveDialog.open()
        }
        // Escape reaches the open collection.
        function onOpenChanged() {
            if (root.foldersState.isOpen)
                root.forceActiveFocus()
        }
    }

    // One folder as a browser bookmark file.
    FileDialog {
        id: bookmarksSaveDialog
        property string folderId
        title: qsTranslate("Mivora", "Экспортировать закладки")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "html"
        acceptLabel: qsTranslate("Mivora", "Сохранить")
        nameFilters: [qsTranslate("Mivora", "Закладки (*.html *.htm)")]
        onAccepted: Services.bookmarks.exportFile(selectedFile, folderId)
    }

    Component {
        id: editorSheet
        FolderEditor {}
    }

    // 0 shows the overview, 1 the collection; each page fades and slides by a quarter width.
    property real progress: foldersState.isOpen ? 1 : 0
    Behavior on progress {
        NumberAnimation {
            id: switcher
            duration: 360
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.2, 0.9, 0.25, 1.0, 1, 1]
        }
    }

    OverviewPage {
        id: overviewPage
        width: parent.width
        height: parent.height
        x: -root.progress * width / 4
        opacity: 1 - root.progress
        visible: opacity > 0
        enabled: !root.foldersState.isOpen
        screen: root.foldersState
        onOpenRequested: ref => root.foldersState.open(ref)
        onFolderMenuRequested: (folderId, from, at) => root.folderMenu(folderId, from, at)
    }
    CollectionView {
        id: collectionPage
        width: parent.width
        height: parent.height
        x: (1 - root.progress) * width / 4
        opacity: root.progress
        visible: opacity > 0
        enabled: root.foldersState.isOpen
        screen: root.foldersState
        sheets: root.sheets
        onBackRequested: root.back()
        onFolderMenuRequested: (folderId, from, at) => root.folderMenu(folderId, from, at)
    }
}
