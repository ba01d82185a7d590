import QtQuick
import Mivora

// Two pulsing bars standing in for a title that is still on its way.
Item {
    id: lines

    readonly property real above: 3
    readonly property real below: 4
    readonly property real gap: 7
    readonly property real endInset: 64

    implicitHeight: above + first.height + gap + second.height + below
    Accessible.ignored: true

    Rectangle {
        id: first
        objectName: "skeletonFirst"
        y: lines.above
        width: lines.width
        height: 13
        radius: 4
        color: Theme.fill
    }
    Rectangle {
        id: second
        objectName: "skeletonSecond"
        y: first.y + first.height + lines.gap
        width: Math.max(0, lines.width - lines.endInset)
        height: 11
        radius: 4
        color: Theme.fill
    }

    SequentialAnimation on opacity {
        running: lines.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.45; duration: 900 }
        NumberAnimation { from: 0.45; to: 1; duration: 900 }
    }
}
