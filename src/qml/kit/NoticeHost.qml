import QtQuick
import QtQuick.Controls
import Mivora

// Shows the current notice over everything, sheets included. Place once over the window.
Item {
    id: host

    // The top safe inset of the window; desktop windows have none.
    property real topInset: 0

    Component.onCompleted: Notice.attachHost()
    Component.onDestruction: Notice.detachHost()

    // The banner lives in the window's overlay layer, above sheets and menus. It holds no
    // pointer handlers, so taps reach whatever lies under it.
    Item {
        id: layer
        parent: host.Overlay.overlay
        anchors.fill: parent
        z: 1000
        visible: Notice.shown

        // Which notice the banner shows; a newer one takes the banner over at once.
        property int serial: 0
        // 0 in place, 1 lifted by 1.6 × its height and faded out.
        property real away: 1

        NoticeBanner {
            id: banner
            objectName: "banner"
            x: Math.round((parent.width - width) / 2)
            y: host.topInset + 10 - Math.round(layer.away * 1.6 * height)
            opacity: 1 - layer.away
            maxWidth: layer.width - 32
            backdrop: Overlays.backdropFor(host)
            text: Notice.text
            icon: Notice.icon
        }
    }

    NumberAnimation {
        id: enter
        target: layer
        property: "away"
        to: 0
        duration: Theme.noticeDuration
        easing.type: Easing.OutElastic
        easing.amplitude: 1
        easing.period: 0.85
    }
    SequentialAnimation {
        id: leave
        property int serial: 0
        NumberAnimation {
            target: layer
            property: "away"
            to: 1
            duration: Theme.noticeDuration
            easing.type: Easing.InCubic
        }
        ScriptAction { script: Notice.exitFinished(leave.serial) }
    }

    Connections {
        target: Notice
        function onChanged() { host.follow() }
    }

    function follow() {
        if (!Notice.shown) {
            enter.stop()
            leave.stop()
            layer.away = 1
        } else if (Notice.serial !== layer.serial) {
            // A new notice replaces the banner at once, without an exit.
            leave.stop()
            enter.stop()
            layer.serial = Notice.serial
            layer.away = 1
            enter.start()
        } else if (Notice.leaving && !leave.running) {
            enter.stop()
            leave.serial = layer.serial
            leave.start()
        }
    }
}
