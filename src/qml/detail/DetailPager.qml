import QtQuick
import Mivora

// One item at full size, paging through the list it was opened from: in the shell's side
// pane (inPane) or as a page of its own. Arrow keys page, Escape closes.
FocusScope {
    id: root
    objectName: "detailPager"

    property bool inPane: false
    // Where the item menu, prompts and pickers open.
    property ActionSheets sheets
    readonly property string currentId: pager.currentId
    readonly property alias pager: pager
    // Outside the pane: leave this page.
    signal closeRequested()
    // The narrow layout goes back to its first page (a tag search went to the search tab).
    signal backToStart()
    // A music item's "Слушать": the queue, the item to start with, shuffled or not.
    signal listenRequested(var queue, string startId, bool shuffle)

    function start(videoId, queue) { pager.start(videoId, queue) }
    function open(videoId, queue) { pager.open(videoId, queue) }

    Accessible.role: Accessible.Pane
    Accessible.name: qsTranslate("Mivora", "Подробности")
    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier)
            return
        if (event.key === Qt.Key_Right) {
            pager.go(1)
            event.accepted = true
        } else if (event.key === Qt.Key_Left) {
            pager.go(-1)
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            pager.close()
            event.accepted = true
        }
    }
    Component.onCompleted: forceActiveFocus()

    DetailPagerState {
        id: pager
        inPane: root.inPane
        onAnimateTo: position => pages.slideTo(position)
        onRestarted: pages.jumpTo(pager.index)
        onCloseRequested: root.closeRequested()
    }

    // Pages are made only while on screen, so paging away stops a playing item.
    ListView {
        id: pages
        objectName: "detailPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        clip: true
        // A count, not the ids: a long queue is not copied into the view.
        model: pager.count
        interactive: !slide.running

        function pageAt(x) {
            return width > 0 ? Math.round((x - originX) / width) : 0
        }
        // Every page is as wide as the view, so a page's place is known without laying out
        // the pages before it.
        function jumpTo(position) {
            slide.stop()
            contentX = originX + position * width
        }
        function slideTo(position) {
            slide.stop()
            slide.from = contentX
            slide.to = originX + position * width
            slide.start()
            pager.pageChanged(position)
        }
        onMovementEnded: pager.pageChanged(pageAt(contentX))
        onWidthChanged: if (!slide.running) jumpTo(pager.index)
        // A new queue resets the view, which may say so more than once: place it once.
        onCountChanged: Qt.callLater(keepPlace)
        function keepPlace() {
            if (!slide.running)
                jumpTo(pager.index)
        }

        NumberAnimation {
            id: slide
            target: pages
            property: "contentX"
            duration: Theme.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.emphasisCurve
        }

        // A page far from the shown one (the view briefly lays out the queue's start before
        // it jumps) stays empty; the neighbours are built across frames, so opening an item
        // waits only for its own page.
        delegate: Loader {
            id: slot
            required property int index
            width: pages.width
            height: pages.height
            active: Math.abs(index - pager.index) <= 1
            asynchronous: index !== pager.index
            sourceComponent: DetailPage {
                videoId: pager.idAt(slot.index)
                previousId: pager.idAt(slot.index - 1)
                nextId: pager.idAt(slot.index + 1)
                queueSource: pager
                hero: pager.isHero(slot.index)
                inPane: root.inPane
                sheets: root.sheets
                onGoRequested: step => pager.go(step)
                onBackToStart: root.backToStart()
                onListenRequested: (queue, startId, shuffle) => root.listenRequested(queue, startId, shuffle)
            }
        }
    }

    // The bar over the pages.
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        anchors.topMargin: root.inPane ? 14 : 6
        height: 44

        GlassIconButton {
            objectName: "detailClose"
            anchors.left: parent.left
            diameter: 44
            blur: true
            shadow: true
            backdrop: pages
            icon: root.inPane ? "xmark" : "chevron.left"
            tooltip: root.inPane ? qsTranslate("Mivora", "Закрыть") : qsTranslate("Mivora", "Назад")
            onClicked: pager.close()
        }
        GlassIconButton {
            id: more
            objectName: "detailMore"
            visible: pager.currentId !== ""
            anchors.right: parent.right
            diameter: 44
            blur: true
            shadow: true
            backdrop: pages
            icon: "ellipsis"
            tooltip: qsTranslate("Mivora", "Ещё")
            onClicked: {
                if (root.sheets)
                    root.sheets.itemMenu(more, pager.currentId, null, false, false)
            }
        }
    }
}
