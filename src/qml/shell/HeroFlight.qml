import QtQuick
import Mivora

// A picture that flies from a card to the page opened over it: the page's own poster is
// drawn at the card's place and moves to its own place during the page's entrance.
Item {
    id: flight

    property rect from
    property string tag
    property Item page
    property int tries: 0

    // Call right before the page is pushed: the card is still the newest item under the tag.
    function prepare(tag) {
        const card = HeroTags.item(tag)
        finish()
        if (!card || card.width <= 0 || !card.visible)
            return false
        flight.from = card.mapToItem(flight, 0, 0, card.width, card.height)
        flight.tag = tag
        return true
    }
    // Call right after the push with the pushed page; the poster is looked up once laid out.
    function launch(page) {
        flight.page = page
        flight.tries = 0
        seek.start()
    }
    function finish() {
        move.stop()
        picture.sourceItem = null
        seek.stop()
    }

    // The page lays itself out in the next frames; a few looks are enough.
    Timer {
        id: seek
        interval: 16
        repeat: true
        onTriggered: {
            const poster = HeroTags.item(flight.tag)
            const ready = poster && flight.page && poster.width > 0 && poster.height > 0
            if (!ready) {
                if (++flight.tries > 8)
                    stop()
                return
            }
            stop()
            const to = poster.mapToItem(flight.page, 0, 0, poster.width, poster.height)
            picture.x = flight.from.x
            picture.y = flight.from.y
            picture.width = flight.from.width
            picture.height = flight.from.height
            toX.to = to.x
            toY.to = to.y
            toW.to = to.width
            toH.to = to.height
            picture.sourceItem = poster
            move.start()
        }
    }

    ShaderEffectSource {
        id: picture
        objectName: "heroFlight"
        visible: sourceItem !== null
        // The poster is drawn only here while it flies.
        hideSource: true
        live: true
        smooth: true
    }
    ParallelAnimation {
        id: move
        readonly property int duration: Theme.paneDuration
        NumberAnimation { id: toX; target: picture; property: "x"; duration: move.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
        NumberAnimation { id: toY; target: picture; property: "y"; duration: move.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
        NumberAnimation { id: toW; target: picture; property: "width"; duration: move.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
        NumberAnimation { id: toH; target: picture; property: "height"; duration: move.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
        onFinished: picture.sourceItem = null
    }
}
