import QtQuick
import Mivora

// A card's top-right badge: selected (ink disc with a check), selecting (an empty ring on
// glass), favourite (a heart on glass) or nothing. A change cross-fades, the new badge
// growing from small. Faces exist only while shown, so most cards carry none.
Item {
    id: corner

    property int kind: CardRules.NoBadge
    property real size: 26
    // The item shown; another item's badge is shown at once, without the cross-fade.
    property string itemKey

    width: size
    height: size

    property int currentKind: CardRules.NoBadge
    property int leavingKind: CardRules.NoBadge
    Component.onCompleted: currentKind = kind
    onKindChanged: {
        swap.complete()
        leavingKind = currentKind
        currentKind = kind
        swap.start()
    }
    onItemKeyChanged: {
        swap.complete()
        leavingKind = CardRules.NoBadge
        currentKind = kind
    }

    component Face: Item {
        id: face
        property int kind: CardRules.NoBadge
        width: corner.size
        height: corner.size

        Glass {
            anchors.fill: parent
            shape: GlassShape.Circle
            visible: face.kind === CardRules.Selecting || face.kind === CardRules.Favorite
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.ink
            visible: face.kind === CardRules.Selected
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 5
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Theme.ink
            opacity: 0.55
            visible: face.kind === CardRules.Selecting
        }
        Icon {
            anchors.centerIn: parent
            visible: face.kind === CardRules.Selected || face.kind === CardRules.Favorite
            name: face.kind === CardRules.Selected ? "checkmark" : "suit.heart.fill"
            size: face.kind === CardRules.Selected ? 14 : 12
            color: face.kind === CardRules.Selected ? Theme.paper : Theme.ink
        }
    }

    Loader {
        id: leaving
        active: corner.leavingKind !== CardRules.NoBadge && swap.running
        sourceComponent: Face { kind: corner.leavingKind }
    }
    Loader {
        id: current
        objectName: "currentFace"
        active: corner.currentKind !== CardRules.NoBadge
        sourceComponent: Face { objectName: "face"; kind: corner.currentKind }
    }

    ParallelAnimation {
        id: swap
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: Theme.quick }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: Theme.quick }
        NumberAnimation {
            target: current; property: "scale"; from: 0.4; to: 1; duration: Theme.quick
            easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve
        }
    }
}
