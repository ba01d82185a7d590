import QtQuick
import QtQuick.Dialogs
import Mivora

// The first section: the header (or the selection header), the category chips and the
// items as a grid or a list, or an empty state.
Item {
    id: page
    objectName: "section:library"

    readonly property LibraryScreenState screen: Services.libraryScreen
    readonly property Nav nav: Services.nav
    readonly property bool wide: Geometry.isWide(Window.window ? Window.window.width : width)
    // The shell's sheets and menus.
    property ActionSheets sheets
    signal settingsRequested()
    signal addRequested()

    Accessible.role: Accessible.Pane
    Accessible.name: screen.title

    Connections {
        target: page.screen
        function onCategoryOrderRequested() { page.sheets.arrangeCategories() }
        function onImportRequested() { importDialog.open() }
        function onSettingsRequested() { page.settingsRequested() }
        function onNoticeRequested(text, icon) { Notice.show(text, icon) }
    }

    FileDialog {
        id: importDialog
        title: qsTranslate("Mivora", "Импорт из файла")
        fileMode: FileDialog.OpenFile
        onAccepted: page.screen.importFile(selectedFile)
    }

    Component {
        id: headerComponent
        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: page.wide ? 18 : 8 }
            Loader {
                x: 16
                width: parent.width - 32
                sourceComponent: page.nav.selecting ? selectionHeader : libraryHeader
            }
            Item { width: 1; height: page.screen.hasItems ? 8 : 0 }
            CategoryBar {
                objectName: "categoryBar"
                visible: page.screen.hasItems
                width: parent.width
                screen: page.screen
                onChipMenuRequested: (key, chip, at) => {
                    const menu = page.screen.chipMenu(key)
                    if (menu)
                        Overlays.menu(chip, menu, at)
                }
            }
            Item { width: 1; height: 14 }
            // With nothing to show, the empty state takes the room the items would.
            Loader {
                width: parent.width
                height: active ? Math.max(380, page.height - y - collection.footerSpace) : 0
                active: page.screen.body === LibraryScreenState.EmptyLibrary
                        || page.screen.body === LibraryScreenState.NoMatch
                sourceComponent: page.screen.body === LibraryScreenState.EmptyLibrary ? emptyLibrary : noMatch
            }
        }
    }
    Component {
        id: emptyLibrary
        EmptyState {
            objectName: "emptyLibrary"
            title: qsTranslate("Mivora", "Здесь будут ваши видео")
            text: qsTranslate("Mivora", "Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Mivora сам подтянет превью, название и разложит по полочкам.")
            InkButton {
                width: implicitWidth
                implicitHeight: 50
                icon: "plus"
                text: qsTranslate("Mivora", "Добавить видео")
                onClicked: page.addRequested()
            }
            GlassPill {
                implicitHeight: 50
                height: 50
                icon: "square.and.arrow.down"
                text: qsTranslate("Mivora", "Импорт из файла")
                backdrop: page
                onClicked: importDialog.open()
            }
        }
    }
    Component {
        id: noMatch
        EmptyState {
            objectName: "noMatch"
            title: qsTranslate("Mivora", "Ничего не найдено")
            text: qsTranslate("Mivora", "В этой подборке пока пусто. Выберите «Все» или другой фильтр.")
            GlassPill {
                implicitHeight: 46
                height: 46
                text: qsTranslate("Mivora", "Показать всё")
                backdrop: page
                onClicked: page.screen.showAll()
            }
        }
    }
    Component {
        id: card
        VideoCard {
            id: cardItem
            // The place in the whole collection: only the cards near the viewport exist.
            required property int sourceRow
            required x
            required y
            required height
            Appear { target: cardItem; index: cardItem.sourceRow }
        }
    }
    Component {
        id: row
        VideoRow {
            id: rowItem
            required property int index
            width: ListView.view ? ListView.view.width : 0
            Appear { target: rowItem; index: rowItem.index }
        }
    }
    Component {
        id: libraryHeader
        LibraryHeader { screen: page.screen; backdrop: page }
    }
    Component {
        id: selectionHeader
        SelectionHeader { screen: page.screen; nav: page.nav; backdrop: page }
    }

    VideoCollection {
        id: collection
        objectName: "collection"
        anchors.fill: parent
        model: page.screen.items
        view: page.screen.view
        header: headerComponent
        cardDelegate: card
        rowDelegate: row
        footerSpace: page.wide ? 110 : 170
        onActivated: (videoId, row) => page.screen.open(videoId, page.wide)
        onMenuRequested: (videoId, at) => page.sheets.itemMenu(page, videoId, at)
    }
}
