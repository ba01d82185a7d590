import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Mivora

// The frame around every screen: sidebar, content and detail pane on wide windows; the
// content with a floating tab bar on narrow ones; the add bar; the keyboard shortcuts.
FocusScope {
    id: shell
    objectName: "shell"
    focus: true

    readonly property Nav nav: Services.nav
    readonly property bool wide: Geometry.isWide(width)
    readonly property bool paneOpen: wide && nav.pane !== ""
    property bool started: false

    function openAdd(text) {
        actionSheets.openAdd(text)
    }
    function openPlaceholder(title, icon, text) {
        actionSheets.placeholder(title, icon, text)
    }
    // The narrow layout's detail page, pushed over everything.
    function openDetail(videoId, queue) {
        const flies = heroFlight.prepare("thumb-" + videoId)
        routes.upward = false
        const page = routes.push(detailRoute, { videoId: videoId, queue: queue })
        if (flies && page)
            heroFlight.launch(page)
    }
    function openNowPlaying(queue, startId, shuffle) {
        routes.upward = true
        routes.push(nowPlayingRoute, { queue: queue, startId: startId, shuffle: shuffle })
    }
    function closeRoute() {
        // The stack never pops its last page by itself.
        heroFlight.finish()
        if (routes.depth > 1) {
            routes.pop()
        } else {
            routes.clear(StackView.PopTransition)
            shell.forceActiveFocus()
        }
    }
    // A sheet on wide windows, a page sliding in from the side on narrow ones.
    function openSettings() {
        if (shell.wide) {
            actionSheets.openSettings()
        } else {
            routes.upward = false
            routes.push(settingsRoute)
        }
    }
    // Offers from devices nearby, one sheet at a time, oldest first.
    property bool offerShown: false
    function showNextOffer() {
        if (shell.offerShown)
            return
        const offer = controller.takeOffer()
        if (!offer)
            return
        shell.offerShown = true
        actionSheets.showOffer(offer, () => {
            shell.offerShown = false
            Qt.callLater(shell.showNextOffer)
        })
    }
    // The paste shortcut leaves text fields alone: they paste by themselves.
    function focusInTextField() {
        const item = Window.activeFocusItem
        return !!item && item.cursorPosition !== undefined && !item.readOnly
    }

    ShellController {
        id: controller
        objectName: "controller"
        onAddRequested: text => shell.openAdd(text)
        onSettingsRequested: shell.openSettings()
        onNoticeRequested: (text, icon) => Notice.show(text, icon)
        onOfferArrived: shell.showNextOffer()
        // A screen made just now focuses its field by itself after its first frame.
        onSearchFocusRequested: if (searchSection.item) searchSection.item.focusField()
    }

    // What arrived before the shell existed is taken after its first frame.
    Connections {
        target: shell.Window.window
        enabled: !shell.started
        function onFrameSwapped() {
            shell.started = true
            controller.start()
        }
    }
    Component.onCompleted: forceActiveFocus()
    // Back in an open collection returns to the folders overview.
    Keys.onEscapePressed: event => {
        event.accepted = shell.nav.tab === AppTab.Folders && foldersScreen.back()
    }

    ActionSheets {
        id: actionSheets
        context: shell
    }
    Connections {
        target: Services.actions
        function onDetailRequested(videoId, queue) { shell.openDetail(videoId, queue) }
    }
    Binding {
        target: Services.actions
        property: "wide"
        value: shell.wide
    }

    // The keys of each action come from the one shortcut table.
    Instantiator {
        model: Shortcuts
        delegate: Shortcut {
            required property int action
            required property list<string> keySequences
            sequences: keySequences
            onActivated: controller.trigger(action, shell.focusInTextField())
        }
    }

    Sidebar {
        id: sidebar
        visible: shell.wide
        x: 8
        y: 8
        width: 264
        height: shell.height - 16
        onAddRequested: shell.openAdd("")
        onSettingsRequested: shell.openSettings()
    }

    // The three sections; only the active one is visible. Search starts afresh each time.
    Item {
        id: content
        objectName: "content"
        anchors.left: shell.wide ? sidebar.right : shell.left
        anchors.right: pane.left
        anchors.top: shell.top
        anchors.bottom: shell.bottom

        LibraryScreen {
            anchors.fill: parent
            visible: shell.nav.tab === AppTab.Library
            sheets: actionSheets
            onSettingsRequested: shell.openSettings()
            onAddRequested: shell.openAdd("")
        }
        FoldersScreen {
            id: foldersScreen
            objectName: "section:folders"
            anchors.fill: parent
            visible: shell.nav.tab === AppTab.Folders
            sheets: actionSheets
        }
        Loader {
            id: searchSection
            anchors.fill: parent
            active: shell.nav.tab === AppTab.Search
            sourceComponent: SearchScreen {
                objectName: "section:search"
                sheets: actionSheets
            }
        }
    }

    // The detail pane slides in; its content keeps the full width and is clipped meanwhile.
    Item {
        id: pane
        objectName: "pane"
        anchors.right: shell.right
        anchors.top: shell.top
        anchors.bottom: shell.bottom
        readonly property real fullWidth: Geometry.paneWidth(shell.width)
        width: shell.paneOpen ? fullWidth : 0
        clip: true
        Behavior on width {
            NumberAnimation { duration: Theme.paneDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
        }
        Item {
            width: pane.fullWidth
            height: parent.height
            // One pager for as long as the pane is open; it follows the pane's item.
            Loader {
                id: paneDetail
                anchors.fill: parent
                active: shell.paneOpen
                sourceComponent: DetailPager {
                    inPane: true
                    sheets: actionSheets
                    Component.onCompleted: start(shell.nav.pane, shell.nav.queue)
                    onListenRequested: (queue, startId, shuffle) => shell.openNowPlaying(queue, startId, shuffle)
                }
            }
            Connections {
                target: shell.nav
                enabled: paneDetail.item !== null
                function onNavChanged() {
                    if (shell.nav.pane !== "")
                        paneDetail.item.open(shell.nav.pane, shell.nav.queue)
                }
            }
            Rectangle {
                width: Theme.hairline
                height: parent.height
                color: Theme.fillStrong
            }
        }
    }

    DetailWarmUp {
        pageWidth: pane.fullWidth
        pageHeight: shell.height
        ready: shell.started
        needed: !shell.paneOpen && routes.depth === 0
    }

    // Wide: the add bar floats over the content, centred, at most 520 wide.
    AddBar {
        visible: shell.wide
        controller: controller
        backdrop: content
        width: Math.min(520, content.width - 2 * Theme.edgeInset)
        x: content.x + (content.width - width) / 2
        y: shell.height - 18 - height
    }

    // Narrow: the add bar over the tab bar at the bottom.
    ColumnLayout {
        visible: !shell.wide
        anchors.left: shell.left
        anchors.right: shell.right
        anchors.bottom: shell.bottom
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        anchors.bottomMargin: 14
        spacing: 10
        AddBar {
            Layout.fillWidth: true
            controller: controller
            backdrop: content
        }
        TabBar {
            Layout.fillWidth: true
            nav: shell.nav
            backdrop: content
        }
    }

    // Pages pushed over the shell: an item's detail in the narrow layout (slides in from the
    // side), now playing (slides up).
    StackView {
        id: routes
        objectName: "routes"
        property bool upward: false
        anchors.fill: parent
        visible: depth > 0 || busy
        pushEnter: Transition {
            NumberAnimation {
                property: routes.upward ? "y" : "x"
                from: routes.upward ? routes.height : routes.width
                to: 0
                duration: Theme.paneDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.emphasisCurve
            }
        }
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {
            NumberAnimation {
                property: routes.upward ? "y" : "x"
                to: routes.upward ? routes.height : routes.width
                duration: Theme.sheetExitDuration
                easing.type: Easing.InCubic
            }
        }
    }
    Component {
        id: detailRoute
        // The stack gives the pushed page the focus; the pager inside takes it.
        FocusScope {
            id: detailPage
            property string videoId
            property var queue: []
            Rectangle {
                anchors.fill: parent
                color: Theme.canvas
            }
            DetailPager {
                id: routePager
                anchors.fill: parent
                focus: true
                sheets: actionSheets
                onCloseRequested: shell.closeRoute()
                onBackToStart: {
                    routes.clear()
                    shell.forceActiveFocus()
                }
                onListenRequested: (queue, startId, shuffle) => shell.openNowPlaying(queue, startId, shuffle)
            }
            Component.onCompleted: routePager.start(detailPage.videoId, detailPage.queue)
        }
    }
    HeroFlight {
        id: heroFlight
        anchors.fill: parent
    }
    Component {
        id: settingsRoute
        SettingsScreen {
            sheets: actionSheets
            onCloseRequested: shell.closeRoute()
        }
    }
    Component {
        id: nowPlayingRoute
        NowPlayingScreen {
            onCloseRequested: shell.closeRoute()
        }
    }

    // Links and backup files dragged onto the window.
    DropArea {
        id: drop
        anchors.fill: parent
        onEntered: drag => { drag.accepted = controller.acceptsDrop(drag.urls, drag.hasText ? drag.text : "") }
        onDropped: drop => {
            controller.drop(drop.urls, drop.hasText ? drop.text : "")
            drop.acceptProposedAction()
        }
    }
    DropHint {
        anchors.fill: parent
        shown: drop.containsDrag
    }

    // Files arriving from a device nearby, above every screen.
    ReceiveBanner {
        objectName: "receiveBanner"
        maxWidth: shell.width - 32
        width: implicitWidth
        height: implicitHeight
        x: Math.round((shell.width - width) / 2)
        y: 10
        z: 10
    }
}
