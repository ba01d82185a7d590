import QtQuick
import Mivora

// The items of one group with the library's grid or list, sort and view: the back button,
// "Слушать" when music is listed, the folder's more button, the title and the totals.
Item {
    id: page
    objectName: "foldersCollection"

    property FoldersScreenState screen
    readonly property CollectionState collectionState: screen.collection
    readonly property bool wide: Geometry.isWide(Window.window ? Window.window.width : width)
    // The shell's sheets and menus.
    property ActionSheets sheets

    signal backRequested()
    signal folderMenuRequested(string folderId, Item from, var at)

    Accessible.role: Accessible.Pane
    Accessible.name: collectionState.title

    Component {
        id: headerComponent
        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: page.wide ? 14 : 6 }
            Item {
                x: 16
                width: parent.width - 32
                height: 44
                GlassIconButton {
                    objectName: "backButton"
                    shadow: true
                    anchors.left: parent.left
                    diameter: 44
                    iconSize: 21
                    icon: "chevron.left"
                    tooltip: qsTranslate("Mivora", "Назад")
                    blur: true
                    backdrop: page
                    onClicked: page.backRequested()
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    GlassPill {
                        objectName: "listenPill"
                        visible: page.collectionState.canListen
                        height: 44
                        icon: "play.fill"
                        text: qsTranslate("Mivora", "Слушать")
                        backdrop: page
                        onClicked: page.collectionState.listen(page.wide)
                    }
                    GlassIconButton {
                        id: more
                        objectName: "folderMoreButton"
                        shadow: true
                        visible: page.collectionState.folderId !== ""
                        diameter: 44
                        iconSize: 21
                        icon: "ellipsis"
                        tooltip: qsTranslate("Mivora", "Ещё")
                        blur: true
                        backdrop: page
                        onClicked: page.folderMenuRequested(page.collectionState.folderId, more, null)
                    }
                }
            }
            Item { width: 1; height: 14 + 14 }
            Row {
                x: 16
                width: parent.width - 32
                spacing: 10
                Icon {
                    id: groupIcon
                    anchors.verticalCenter: parent.verticalCenter
                    name: page.collectionState.icon
                    size: 24
                    color: Theme.ink
                }
                MText {
                    objectName: "collectionTitle"
                    width: parent.width - groupIcon.width - parent.spacing
                    textStyle: TextStyle.DisplayMedium
                    text: page.collectionState.title
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    informative: true
                    Accessible.role: Accessible.Heading
                }
            }
            Item { width: 1; height: 2 }
            MText {
                objectName: "collectionTotals"
                x: 16
                width: parent.width - 32
                textStyle: TextStyle.BodySmall
                font.pixelSize: 12
                color: Theme.secondary
                text: page.collectionState.totals
                maximumLineCount: 1
                elide: Text.ElideRight
                informative: true
            }
            Item { width: 1; height: 14 }
            Loader {
                width: parent.width
                height: active ? Math.max(380, page.height - y - collection.footerSpace) : 0
                active: !page.collectionState.hasItems
                sourceComponent: EmptyState {
                    objectName: "collectionEmpty"
                    title: qsTranslate("Mivora", "Пока пусто")
                    text: page.collectionState.emptyText
                }
            }
        }
    }
    Component {
        id: card
        VideoCard {
            id: cardItem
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

    VideoCollection {
        id: collection
        objectName: "folderItems"
        anchors.fill: parent
        model: page.collectionState.items
        view: page.collectionState.view
        header: headerComponent
        cardDelegate: card
        rowDelegate: row
        footerSpace: 170
        onActivated: (videoId, row) => page.collectionState.open(videoId, page.wide)
        onMenuRequested: (videoId, at) => page.sheets.itemMenu(page, videoId, at)
    }
}
