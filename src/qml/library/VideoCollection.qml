import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The items of a screen as a masonry grid of cards or a list of rows, below a header that
// scrolls with them: the collection is the page's one vertical scroller.
//
// Grid: only the cards near the viewport exist (MasonryModel). A card delegate gets the
// item's roles plus x, y, width, height (its box, taken with `required x` and so on),
// tileWidth and sourceRow (its place in the collection; `index` is its place among the
// cards that exist). Cards are rebound to other items as the grid scrolls or its list
// changes (videoId changes), and parked with a height of 0 and a sourceRow of -1 while
// there is no item for them: a card delegate hides itself then (VideoCard does).
// List: a row delegate gets the item's roles and index and takes
// `width: ListView.view.width`. Both kinds have a `videoId` property and announce
// `activated()` and `menuRequested(point windowPos)`.
Item {
    id: collection

    property VideoListModel model
    property int view: LibraryScreenState.Grid
    // Shown above the items, scrolling with them.
    property Component header
    // Room below the last item, so that it clears the floating bars.
    property real footerSpace: 0
    property Component cardDelegate
    property Component rowDelegate

    // An int property compared with an enum value: Qt 6.4's compiled bindings need ==.
    readonly property bool isList: view == LibraryScreenState.List
    // The scroller of the current view (a Flickable, a ListView in list mode).
    readonly property Flickable scroller: body.item ? body.item.scroller : null
    readonly property MasonryModel masonry: body.item ? body.item.masonry : null

    signal activated(string videoId, int row)
    signal menuRequested(string videoId, point windowPos)

    readonly property real listPadding: 10

    // Delegates are made by the views, so their signals are connected as they appear: once
    // per delegate, remembered by item id (a WeakSet of items crashes Qt 6.4's engine).
    property var _wired: ({})
    function _wire(item) {
        if (!item || item.activated === undefined || item.videoId === undefined)
            return
        if (_wired[item.videoId] === item)
            return
        _wired[item.videoId] = item
        item.activated.connect(() => collection.activated(item.videoId,
                                                          collection.model.indexOf(item.videoId)))
        if (item.menuRequested !== undefined)
            item.menuRequested.connect(pos => collection.menuRequested(item.videoId, pos))
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: collection.isList ? listView : gridView
    }

    Component {
        id: gridView
        Flickable {
            id: flick
            objectName: "collectionGrid"
            readonly property Flickable scroller: flick
            readonly property MasonryModel masonry: cards
            contentWidth: width
            contentHeight: page.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: MScrollBar {}

            Column {
                id: page
                width: flick.width
                Loader {
                    width: parent.width
                    sourceComponent: collection.header
                }
                Item {
                    id: area
                    width: parent.width
                    height: cards.contentHeight
                    MasonryModel {
                        id: cards
                        sourceModel: collection.model
                        availableWidth: area.width
                        viewportTop: flick.contentY - area.y
                        viewportHeight: flick.height
                        // A new list is drawn with the cards in view; those beyond follow.
                        marginDelay: 50
                        // A new card costs a few milliseconds to make: a few a frame.
                        growthStep: 4
                    }
                    Repeater {
                        model: cards
                        delegate: collection.cardDelegate
                        onItemAdded: (index, item) => collection._wire(item)
                    }
                }
                Item {
                    width: parent.width
                    height: collection.footerSpace
                }
            }
        }
    }

    Component {
        id: listView
        // Narrower by the padding on each side; the header and the scroll bar reach out
        // to the full width.
        Item {
            readonly property Flickable scroller: rows
            readonly property MasonryModel masonry: null
            ListView {
                id: rows
                objectName: "collectionList"
                x: collection.listPadding
                width: parent.width - 2 * collection.listPadding
                height: parent.height
                model: collection.model
                delegate: collection.rowDelegate
                boundsBehavior: Flickable.StopAtBounds
                // Until the user scrolls, the list stays at its top while the header settles
                // its height (a ListView otherwise keeps the first row in place).
                property bool scrolled: false
                onMovementStarted: scrolled = true
                header: Item {
                    width: rows.width
                    height: headerLoader.height
                    onHeightChanged: if (!rows.scrolled) Qt.callLater(rows.positionViewAtBeginning)
                    Loader {
                        id: headerLoader
                        x: -collection.listPadding
                        width: rows.width + 2 * collection.listPadding
                        sourceComponent: collection.header
                    }
                }
                footer: Item {
                    width: rows.width
                    height: collection.footerSpace
                }
                ScrollBar.vertical: MScrollBar {
                    parent: rows.parent
                    anchors.top: rows.top
                    anchors.bottom: rows.bottom
                    anchors.right: parent.right
                }
                // A ListView does not announce the delegates it makes.
                Connections {
                    target: rows.contentItem
                    function onChildrenChanged() {
                        const children = rows.contentItem.children
                        for (let i = 0; i < children.length; ++i)
                            collection._wire(children[i])
                    }
                }
            }
        }
    }
}
