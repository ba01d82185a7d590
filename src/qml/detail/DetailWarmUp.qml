import QtQuick
import Mivora

// One detail page drawn out of sight shortly after start-up, then dropped: the first real
// opening then finds its types loaded and its glyphs and materials prepared. Once only.
Loader {
    id: warmUp
    // The page's size, as the pane would give it.
    property real pageWidth
    property real pageHeight
    // When the page may be drawn; a page on screen already did the work.
    property bool ready: false
    property bool needed: true
    property bool done: false

    width: 2
    height: 2
    clip: true
    opacity: 0.01
    active: false
    readonly property string firstId: Services.libraryScreen.items.count > 0
                                      ? Services.libraryScreen.items.idAt(0) : ""
    sourceComponent: DetailPage {
        width: warmUp.pageWidth
        height: warmUp.pageHeight
        inPane: true
        videoId: warmUp.firstId
    }
    onLoaded: end.start()
    Timer {
        running: warmUp.ready && !warmUp.done && warmUp.firstId !== ""
        interval: 1200
        onTriggered: {
            warmUp.done = true
            warmUp.active = warmUp.needed
        }
    }
    Timer {
        id: end
        interval: 400
        onTriggered: warmUp.active = false
    }
}
