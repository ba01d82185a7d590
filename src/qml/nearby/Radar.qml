import QtQuick
import QtQuick.Shapes
import Mivora

// Rings spreading from a wireless mark; bright while looking for devices, faint once some
// are listed.
Item {
    id: radar

    property bool searching: true
    property real t: 0

    implicitHeight: 130
    Accessible.ignored: true

    NumberAnimation on t {
        from: 0
        to: 1
        duration: 2400
        loops: Animation.Infinite
        running: radar.visible
    }

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            readonly property real phase: (index / 3 + radar.t) % 1
            readonly property real r: phase * (radar.height / 2 + 6) + 30
            x: radar.width / 2 - r
            y: radar.height / 2 - r
            width: 2 * r
            height: 2 * r
            radius: r
            color: "transparent"
            border.width: 1.4
            border.color: Theme.ink
            opacity: (1 - phase) * (radar.searching ? 0.22 : 0.08)
            antialiasing: true
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 56
        height: 56
        radius: 28
        color: Theme.ink
        Icon {
            anchors.centerIn: parent
            name: "antenna.radiowaves.left.and.right"
            size: 26
            color: Theme.paper
        }
    }
}
