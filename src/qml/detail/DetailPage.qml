import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Mivora

// One item of the pager: hero, neighbours, title, actions, note, tags, folders,
// description and facts, in one scrolling column at most 760 wide.
Item {
    id: page

    property string videoId
    property string previousId
    property string nextId
    // The queue is read from the pager only when a music item's hero is tapped.
    property DetailPagerState queueSource
    // The opened item's page outside the pane.
    property bool hero: false
    property bool inPane: false
    property ActionSheets sheets
    signal goRequested(int step)
    signal backToStart()
    signal listenRequested(var queue, string startId, bool shuffle)

    // The inline player replaces the poster once the user presses play.
    property bool playing: false
    property int startAt: -1
    readonly property alias item: detail
    readonly property alias player: controller

    // Start the inline player, at a second when given (-1: from where the link says).
    function play(at) {
        switch (detail.playStep(page.playing, at)) {
        case DetailItem.External:
            Services.actions.openExternal(page.videoId, Math.max(0, at))
            break
        case DetailItem.Seek:
            controller.seek(at)
            break
        default:
            page.startAt = at
            page.playing = true
            detail.markPlayed()
        }
    }

    Accessible.role: Accessible.Pane
    Accessible.name: detail.displayTitle

    DetailItem {
        id: detail
        videoId: page.videoId
        onTagSearchStarted: if (!page.inPane) page.backToStart()
    }
    PlayerController {
        id: controller
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + column.y + 48
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        visible: detail.exists
        ScrollBar.vertical: MScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(760, scroller.width - 2 * Theme.edgeInset)
            x: (scroller.width - width) / 2
            y: 62
            spacing: 0

            Loader {
                Layout.fillWidth: true
                sourceComponent: detail.isMusic ? musicHero : videoHero
            }
            DetailNeighbours {
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: page.previousId !== "" || page.nextId !== ""
                previousId: page.previousId
                nextId: page.nextId
                onGoRequested: step => page.goRequested(step)
            }
            DetailTitleBlock {
                Layout.fillWidth: true
                Layout.topMargin: 18
                item: detail
            }
            DetailActionRow {
                Layout.fillWidth: true
                Layout.topMargin: 16
                item: detail
                sheets: page.sheets
            }
            DetailNote {
                Layout.fillWidth: true
                Layout.topMargin: 28
                item: detail
                onPlayRequested: at => page.play(at)
            }
            DetailTags {
                Layout.fillWidth: true
                Layout.topMargin: 28
                item: detail
                sheets: page.sheets
            }
            DetailFolders {
                Layout.fillWidth: true
                Layout.topMargin: 28
                item: detail
            }
            DetailDescription {
                Layout.fillWidth: true
                Layout.topMargin: 28
                visible: detail.summary !== ""
                item: detail
                onPlayRequested: at => page.play(at)
            }
            DetailInfo {
                Layout.fillWidth: true
                Layout.topMargin: 28
                item: detail
            }
        }
    }

    Component {
        id: videoHero
        VideoHero {
            item: detail
            player: page.player
            playing: page.playing
            startAt: page.startAt
            hero: page.hero
            onPlayRequested: page.play(-1)
        }
    }
    Component {
        id: musicHero
        MusicHero {
            item: detail
            queueSource: page.queueSource
            onListenRequested: (queue, startId, shuffle) => page.listenRequested(queue, startId, shuffle)
        }
    }
}
