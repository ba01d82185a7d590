import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The third section: the title, the search field and either the results with their status
// line, the suggestions, or the empty state of an empty library. The shell makes it afresh
// each time the section opens.
FocusScope {
    id: page
    objectName: "section:search"

    readonly property bool wide: Geometry.isWide(Window.window ? Window.window.width : width)
    // The shell's sheets and menus.
    property ActionSheets sheets
    // The search field, once the header has made it.
    property Item field: null
    property bool started: false

    function focusField() {
        if (page.field)
            page.field.forceActiveFocus()
    }

    Accessible.role: Accessible.Pane
    Accessible.name: qsTranslate("Mivora", "Поиск")

    SearchScreenState {
        id: searchState
    }

    // A query another screen left is taken after the first frame; an empty field gets the
    // keyboard.
    Connections {
        target: page.Window.window
        enabled: !page.started
        function onFrameSwapped() {
            page.started = true
            searchState.takeRequest()
            if (searchState.query === "")
                page.focusField()
        }
    }

    Component {
        id: headerComponent
        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: page.wide ? 18 : 8 }
            MText {
                objectName: "searchTitle"
                x: 16
                width: parent.width - 32
                textStyle: TextStyle.DisplayMedium
                font.pixelSize: 26
                text: qsTranslate("Mivora", "Поиск")
                elide: Text.ElideRight
                maximumLineCount: 1
                informative: true
                Accessible.role: Accessible.Heading
            }
            Item { width: 1; height: 12 }
            SearchField {
                id: searchBox
                x: 16
                width: parent.width - 32
                screenState: searchState
                Component.onCompleted: page.field = searchBox.input
                onSubmitted: searchState.submit()
            }
            Item { width: 1; height: 14 }
            MText {
                objectName: "searchStatus"
                x: 16
                width: parent.width - 32
                visible: text !== ""
                textStyle: TextStyle.BodySmall
                color: Theme.secondary
                text: searchState.body === SearchScreenState.Searching
                      ? qsTranslate("Mivora", "Ищем…") : searchState.status
                elide: Text.ElideRight
                maximumLineCount: 1
                informative: true
            }
            Item {
                width: 1
                height: searchState.body === SearchScreenState.Results ? 10 : 0
            }
            SearchSuggestions {
                objectName: "suggestions"
                x: 16
                width: parent.width - 32
                visible: searchState.body === SearchScreenState.Suggestions
                screenState: searchState
            }
            // With nothing saved, the empty state takes the room the results would.
            Loader {
                width: parent.width
                height: active ? Math.max(380, page.height - y - collection.footerSpace) : 0
                active: searchState.body === SearchScreenState.EmptyLibrary
                sourceComponent: EmptyState {
                    objectName: "emptyLibrary"
                    title: qsTranslate("Mivora", "Искать пока нечего")
                    text: qsTranslate("Mivora", "Сохраните первые видео — и здесь можно будет найти что угодно.")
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
            Appear {
                target: cardItem
                index: cardItem.sourceRow
                still: searchState.replacing
            }
        }
    }
    Component {
        id: row
        VideoRow {
            id: rowItem
            required property int index
            width: ListView.view ? ListView.view.width : 0
            Appear {
                target: rowItem
                index: rowItem.index
                still: searchState.replacing
            }
        }
    }

    VideoCollection {
        id: collection
        objectName: "collection"
        anchors.fill: parent
        model: searchState.items
        view: searchState.view
        header: headerComponent
        cardDelegate: card
        rowDelegate: row
        footerSpace: 170
        onActivated: (videoId, row) => searchState.open(videoId, page.wide)
        onMenuRequested: (videoId, at) => page.sheets.itemMenu(page, videoId, at)
    }
}
