import QtQuick
import QtWebEngine
import Mivora

// An item playing in place: the service's own embedded player inside the player page, on
// black. Shows nothing when the link has no embedded form. A new link loads a new page.
Rectangle {
    id: player

    // The item's link.
    property string url
    // Seconds; -1 for the link's own start.
    property int startAt: -1
    property PlayerController controller

    color: page.canPlay ? "black" : "transparent"

    PlayerPage {
        id: page
        url: player.url
        startAt: player.startAt
        controller: player.controller
    }

    Loader {
        anchors.fill: parent
        active: page.canPlay
        sourceComponent: WebEngineView {
            id: view
            objectName: "playerView"
            profile: page.profile
            webChannel: page.channel
            backgroundColor: "black"
            settings.playbackRequiresUserGesture: false
            settings.showScrollBars: false
            // Keys stay with the screen (paging, closing) until the user clicks into the player.
            settings.focusOnNavigationEnabled: false

            // Both the link and the start second may change in one go: load once.
            function load() { loadHtml(page.html, page.baseUrl) }
            Component.onCompleted: load()
            Connections {
                target: page
                function onPageChanged() { if (page.canPlay) Qt.callLater(view.load) }
            }
            Connections {
                target: player.controller
                function onScriptRequested(script) { view.runJavaScript(script) }
            }
            onNavigationRequested: request => {
                if (!page.allows(request.url, request.isMainFrame, request.navigationType))
                    request.reject()
            }
            // Links leave the app only through the item's own action.
            onNewWindowRequested: request => {}
            // The engine's menu would offer reloading, going back and saving the page.
            onContextMenuRequested: request => { request.accepted = true }
            // The services' players talk a lot on the console; none of it is ours.
            onJavaScriptConsoleMessage: (level, message, line, source) => {}
        }
    }
}
