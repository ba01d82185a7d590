import QtQuick
import Mivora

// The entrance of an entry of a collection: after a stagger by its index it fades in while
// rising from 6 % of its height below its place. Declare it inside the entry:
// `Appear { target: card; index: card.index }`. Destroyed before the wait ends, nothing runs.
// A delegate that a grid rebinds to another item (its videoId changes) or brings back from
// being parked (an index below 0) enters again, unless `still`: while entries replace others
// in place (search results while typing) every entry is shown at once, one still entering
// too, so that typing leaves no frames to animate.
Item {
    id: appear

    property Item target: null
    property int index: 0
    property bool still: false
    // 0 before the entrance, 1 once in place.
    property real progress: 0

    visible: false

    Translate {
        id: shift
        y: (1 - appear.progress) * 0.06 * (appear.target ? appear.target.height : 0)
    }
    Binding {
        target: appear.target
        property: "opacity"
        value: appear.progress
        when: appear.target !== null
    }

    Component.onCompleted: {
        if (target)
            target.transform = [shift]
        restart()
    }
    function restart() {
        if (still) {
            settle()
            return
        }
        enter.stop()
        progress = 0
        wait.restart()
    }
    function settle() {
        wait.stop()
        enter.stop()
        progress = 1
    }
    onStillChanged: if (still) settle()
    property bool _parked: index < 0
    onIndexChanged: {
        if (index < 0)
            _parked = true
        else if (_parked) {
            _parked = false
            restart()
        }
    }
    Connections {
        target: appear.target
        ignoreUnknownSignals: true
        function onVideoIdChanged() { appear.restart() }
    }

    Timer {
        id: wait
        interval: CardRules.entranceDelay(appear.index)
        onTriggered: enter.start()
    }
    NumberAnimation {
        id: enter
        target: appear
        property: "progress"
        to: 1
        duration: 520
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Theme.emphasisCurve
    }
}
