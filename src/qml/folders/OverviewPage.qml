import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The folders tab's first page: the header with the counts and the new-folder button, the
// smart collections, music, the user's folders and the category grid. A list view, so that
// only the rows in sight are made, however many folders there are.
ListView {
    id: page
    objectName: "foldersOverview"

    property FoldersScreenState screen
    readonly property FoldersOverview overview: screen.overview
    readonly property bool wide: Geometry.isWide(Window.window ? Window.window.width : width)
    readonly property real windowWidth: Window.window ? Window.window.width : width

    // A tap on a group: its token.
    signal openRequested(string ref)
    // A folder's menu: at is a point in window coordinates, or null next to `from`.
    signal folderMenuRequested(string folderId, Item from, var at)

    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: MScrollBar {}
    Accessible.role: Accessible.Pane
    Accessible.name: qsTranslate("Mivora", "Папки")
    // Rows are cheap to keep; making them again while scrolling back costs frames.
    cacheBuffer: 800
    model: page.overview.rows

    header: Column {
        width: page.width

        // Header.
        Item { width: 1; height: page.wide ? 18 : 8 }
        Item {
            x: 20
            width: parent.width - 36
            height: Math.max(titles.height, plus.height)
            Column {
                id: titles
                anchors.left: parent.left
                anchors.right: plus.left
                anchors.rightMargin: 12
                anchors.bottom: parent.bottom
                MText {
                    objectName: "foldersTitle"
                    width: parent.width
                    textStyle: TextStyle.DisplayLarge
                    text: qsTranslate("Mivora", "Папки")
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    informative: true
                    Accessible.role: Accessible.Heading
                }
                MText {
                    objectName: "foldersTotals"
                    width: parent.width
                    textStyle: TextStyle.BodySmall
                    font.pixelSize: 12
                    color: Theme.secondary
                    text: page.overview.subtitle
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    informative: true
                }
            }
            GlassIconButton {
                id: plus
                objectName: "newFolderButton"
                shadow: true
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                diameter: 44
                iconSize: 21
                icon: "plus"
                tooltip: qsTranslate("Mivora", "Новая папка")
                blur: true
                backdrop: page
                onClicked: page.screen.newFolder()
            }
        }
        Item { width: 1; height: 16 }

    }

    delegate: Column {
        id: entry
        required property string ref
        required property string icon
        required property string title
        required property string subtitle
        required property string folderId
        required property real gapAbove
        required property var preview
        x: 16
        width: page.width - 32
        Item { width: 1; height: entry.gapAbove }
        FolderRow {
            id: folderRow
            objectName: "group:" + entry.ref
            width: parent.width
            icon: entry.icon
            title: entry.title
            subtitle: entry.subtitle
            preview: entry.preview
            hasMenu: entry.folderId !== ""
            onTapped: page.openRequested(entry.ref)
            onMenuRequested: at => page.folderMenuRequested(entry.folderId, folderRow, at)
        }
        Item { width: 1; height: 10 }
    }

    footer: Column {
        width: page.width

        Column {
            x: 16
            width: parent.width - 32
            // Without folders: the way to the first one.
            Item {
                visible: !page.overview.hasFolders
                width: parent.width
                height: visible ? 46 + 16 : 0
                GlassPill {
                    objectName: "createFolderPill"
                    y: 8
                    height: 46
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "plus"
                    text: qsTranslate("Mivora", "Создать папку")
                    backdrop: page
                    onClicked: page.screen.newFolder()
                }
            }
            Column {
                visible: page.overview.hasCategories
                width: parent.width
                Item { width: 1; height: 26 }
                MText {
                    x: 4
                    width: parent.width - 8
                    textStyle: TextStyle.HeadlineMedium
                    text: qsTranslate("Mivora", "Категории")
                    informative: true
                    Accessible.role: Accessible.Heading
                }
                Item { width: 1; height: 4 }
                MText {
                    x: 4
                    width: parent.width - 8
                    textStyle: TextStyle.BodySmall
                    color: Theme.secondary
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Mivora", "Mivora раскладывает материалы сам и заводит новые категории, если нужно")
                    informative: true
                }
                Item { width: 1; height: 14 }
            }
        }

        // The category grid.
        Grid {
            id: grid
            objectName: "categoryGrid"
            x: 16
            readonly property real available: page.width - 32
            columns: page.overview.columns(page.windowWidth)
            rowSpacing: 12
            columnSpacing: 12
            readonly property real tileWidth: Math.floor((available - (columns - 1) * columnSpacing) / columns)
            Repeater {
                model: page.overview.tiles
                delegate: Item {
                    id: cell
                    required property string ref
                    required property string icon
                    required property string title
                    required property string subtitle
                    required property var preview
                    width: grid.tileWidth
                    height: 112
                    CategoryTile {
                        objectName: "tile:" + cell.ref
                        anchors.fill: parent
                        visible: cell.ref !== ""
                        icon: cell.icon
                        title: cell.title
                        subtitle: cell.subtitle
                        preview: cell.preview
                        onTapped: page.openRequested(cell.ref)
                    }
                }
            }
        }
        Item { width: 1; height: 170 }
    }
}
