import QtQuick
import Mivora

// A round glass button with one icon; `active` turns it into an ink disc with a paper icon.
// A new icon cross-fades in while growing from small.
Pressable {
    id: button

    property real diameter: 44
    property string icon
    property real iconSize: 0.44 * diameter
    property bool blur: false
    property bool shadow: false
    property Item backdrop: null
    property bool active: false

    signal clicked()

    interactive: true
    width: diameter
    height: diameter
    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.name: tooltip
    onTapped: clicked()

    Glass {
        anchors.fill: parent
        shape: GlassShape.Circle
        blur: button.blur
        shadow: button.shadow
        backdrop: button.backdrop

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.ink
            opacity: button.active ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
        Icon {
            id: previous
            anchors.centerIn: parent
            size: button.iconSize
            color: button.active ? Theme.paper : Theme.ink
            opacity: 0
        }
        Icon {
            id: current
            objectName: "icon"
            anchors.centerIn: parent
            size: button.iconSize
            color: button.active ? Theme.paper : Theme.ink
            Component.onCompleted: name = button.icon
        }
    }

    onIconChanged: {
        swap.complete()
        previous.name = current.name
        current.name = icon
        swap.start()
    }
    ParallelAnimation {
        id: swap
        NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: Theme.quick }
        NumberAnimation { target: previous; property: "scale"; from: 1; to: 0.6; duration: Theme.quick }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: Theme.quick }
        NumberAnimation {
            target: current; property: "scale"; from: 0.6; to: 1; duration: Theme.quick
            easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve
        }
    }
}
