import QtQuick
import QtQuick.Window
import Mivora

// The hero of a music item's detail page: its square cover, and "Слушать" and "Перемешать",
// which ask for the now-playing screen with the music of the detail queue.
Column {
    id: hero

    required property DetailItem item
    // Where the detail queue is read from, on a tap only: it can be the whole library.
    property DetailPagerState queueSource

    // queue: the ids to play, as an array of strings (Qt 6.4 has no list<string> parameters).
    signal listenRequested(var queue, string startId, bool shuffle)

    readonly property real windowWidth: Window.window ? Window.window.width : 0
    readonly property real side: Math.max(180, Math.min(340, 0.62 * windowWidth))
    readonly property real coverRadius: 28

    function listen(shuffle) {
        listenRequested(item.musicQueue(queueSource ? queueSource.queue : []), item.videoId, shuffle)
    }

    spacing: 18

    Item {
        objectName: "cover"
        anchors.horizontalCenter: parent.horizontalCenter
        width: hero.side
        height: hero.side
        Accessible.role: Accessible.Graphic
        Accessible.name: hero.item.displayTitle

        GlassShadow {
            shapeWidth: parent.width
            shapeHeight: parent.height
            radius: hero.coverRadius
            blur: Theme.shadowBlur
            offset: Theme.shadowOffset
            opacity: Theme.shadow.a
        }
        Thumbnail {
            anchors.fill: parent
            radius: hero.coverRadius
            thumbnailUrl: hero.item.thumbnailUrl
            url: hero.item.url
            aspectRatio: hero.item.aspectRatio
            metadataState: hero.item.metadataState
            category: hero.item.category
            source: hero.item.source
        }
    }

    // Two buttons of one width under the cover, each wide enough for its label (the ink
    // button's own width follows the width it is given, so it is measured here).
    Row {
        id: buttons
        anchors.horizontalCenter: parent.horizontalCenter
        readonly property real buttonWidth: Math.max(listenLabel.advanceWidth + 48 + 26,
                                                     shufflePill.implicitWidth)
        spacing: Theme.gap

        TextMetrics {
            id: listenLabel
            font: Qt.font({ family: Theme.textFamily, pixelSize: 16, weight: Font.DemiBold })
            text: listenButton.text
        }
        InkButton {
            id: listenButton
            objectName: "listenButton"
            width: buttons.buttonWidth
            icon: "play.fill"
            text: qsTranslate("Mivora", "Слушать")
            onClicked: hero.listen(false)
        }
        GlassPill {
            id: shufflePill
            objectName: "shuffleButton"
            width: buttons.buttonWidth
            height: 50
            stretch: true
            icon: "shuffle"
            text: qsTranslate("Mivora", "Перемешать")
            shadow: true
            onClicked: hero.listen(true)
        }
    }
}
