import QtQuick
import Mivora

// Tap, long-press and secondary-tap handling with press and hover scaling for any content.
// Owners that handle `tapped` or `longPressed` set `interactive`: only then the control
// shows the pointing hand, grows on hover and is announced as a button.
// `secondaryTapped` gives the position in this item; `windowPoint(position)` maps it to the
// window, as menus anchored to a point expect.
Item {
    id: root

    default property alias content: body.data
    property bool interactive: false
    property real pressScale: 0.94
    // Wide rows stay put under the pointer; a highlight shows the hover instead.
    property real hoverScale: 1.02
    property string tooltip
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: held

    signal tapped()
    signal longPressed()
    signal secondaryTapped(point position)

    function windowPoint(position) {
        return root.mapToItem(null, position.x, position.y)
    }

    property bool held: false
    readonly property real targetScale: held ? pressScale : (hovered && interactive ? hoverScale : 1)

    implicitWidth: body.children.length > 0 ? body.children[0].implicitWidth : 0
    implicitHeight: body.children.length > 0 ? body.children[0].implicitHeight : 0

    // A disabled control is still a button, announced as unavailable.
    readonly property bool _announced: interactive || !enabled
    Accessible.role: _announced ? Accessible.Button : Accessible.NoRole
    Accessible.name: _announced ? tooltip : ""
    Accessible.onPressAction: if (interactive) root.tapped()
    // Controls of the layout not in use (the narrow tab bar on a wide window) stay unheard.
    Accessible.ignored: !visible

    Item {
        id: body
        objectName: "pressableBody"
        anchors.fill: parent
    }

    // Pressing eases in quickly; letting go springs back.
    onTargetScaleChanged: {
        settle.stop()
        settle.to = targetScale
        settle.duration = held ? Theme.pressDuration : Theme.releaseDuration
        settle.easing.type = held ? Easing.OutCubic : Easing.OutElastic
        settle.start()
    }
    NumberAnimation {
        id: settle
        target: body
        property: "scale"
        easing.period: 0.9
        easing.amplitude: 1
    }

    MouseArea {
        id: mouse
        objectName: "pressableMouse"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: root.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: event => root.held = event.button === Qt.LeftButton
        onReleased: root.held = false
        onCanceled: root.held = false
        onClicked: event => {
            if (event.button === Qt.RightButton)
                root.secondaryTapped(Qt.point(event.x, event.y))
            else
                root.tapped()
        }
        onPressAndHold: event => {
            if (event.button !== Qt.LeftButton)
                return
            root.held = false
            root.longPressed()
        }
    }

    // The keyboard reaches every control: Tab moves, Enter or Space presses, the menu key
    // (or Shift+F10) asks for the control's menu, as a long press does.
    activeFocusOnTab: interactive
    Keys.onPressed: event => {
        if (!root.interactive)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.tapped()
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            root.longPressed()
        }
    }
    Rectangle {
        objectName: "focusRing"
        visible: root.activeFocus
        anchors.fill: body
        anchors.margins: -3
        radius: Math.min(width, height) / 2 > 24 ? 24 : Math.min(width, height) / 2
        color: "transparent"
        border.width: 2
        border.color: Theme.ink
        scale: body.scale
    }

    // A tooltip is a popup of its own: made only while the pointer is over a control that
    // has one, so that grids of cards do not carry one each.
    Loader {
        active: root.tooltip !== "" && root.hovered
        sourceComponent: MToolTip {
            // Placed by the control, not by the empty loader.
            parent: root
            text: root.tooltip
            visible: !root.held
        }
    }
}
