import QtQuick
import QtQuick.Window
import Mivora

// The hero of a music item's detail page: its square cover, and "Слушать" and "Перемешать",
// which ask for the now-playing screen with the music of the detail queue.
Column {
    id: hero

    property string videoId
    // The detail queue's ids, an array of strings. Not list<string>: Qt 6.4 leaves such a
    // property empty when it is given as an initial property of createObject.
    property var queue: []

    // queue: the ids to play, as an array of strings (Qt 6.4 has no list<string> parameters).
    signal listenRequested(var queue, string startId, bool shuffle)

    readonly property real windowWidth: Window.window ? Window.window.width : 0
    readonly property real side: Math.max(180, Math.min(340, 0.62 * windowWidth))
    readonly property real coverRadius: 28

    function listen(shuffle) {
        listenRequested(heroState.musicQueue(), videoId, shuffle)
    }

    spacing: 18

    MusicHeroState {
        id: heroState
        videoId: hero.videoId
        queue: hero.queue
    }

    Item {
        objectName: "cover"
        anchors.horizontalCenter: parent.horizontalCenter
        width: hero.side
        height: hero.side
        Accessible.role: Accessible.Graphic
        Accessible.name: heroState.title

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
            thumbnailUrl: heroState.thumbnailUrl
            url: heroState.url
            aspectRatio: heroState.aspectRatio
            metadataState: heroState.metadataState
            category: heroState.category
            source: heroState.source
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
