import QtQuick
import QtQuick.Controls
import Mivora

// A glass menu anchored to a control or a click. A tapped row first closes the menu and
// runs its action only when the menu is gone, so a sheet or menu it opens is not covered.
Popup {
    id: menu

    property Item context
    property bool hadContext: false
    // MenuEntry objects or plain objects with the same keys, or a MenuModel from C++.
    property var entries: []
    // A point or a rectangle in window coordinates, or null for the window's centre.
    property var anchor: null
    readonly property menuPlacement placement:
        Geometry.placeMenu(anchor, Qt.size(parent ? parent.width : 0, parent ? parent.height : 0), entries,
                           0, 0, widestRow)
    // What the longest entry needs, so that no label is cut short while the window has room.
    readonly property real widestRow: {
        let widest = 0
        for (let i = 0; i < repeater.count; ++i) {
            const row = repeater.itemAt(i)
            if (row)
                widest = Math.max(widest, row.implicitWidth)
        }
        return widest
    }
    property var done: null
    property var _pending: null
    property string _pendingId: ""
    property bool _finished: false

    function pick(entry) {
        _pending = entry && entry.action ? entry.action : null
        _pendingId = entry && entry.entryId !== undefined ? entry.entryId : ""
        close()
    }

    modal: true
    // A transparent barrier: it only catches the tap that closes the menu.
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    width: placement.width
    height: Math.min(rows.implicitHeight + 12, placement.maxHeight)
    x: placement.x
    y: placement.topFor(height)
    transformOrigin: placement.origin

    Overlay.modal: Item {
        Accessible.role: Accessible.Pane
        Accessible.name: "menu"
    }


    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.menuEnterDuration; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.86; to: 1; duration: Theme.menuEnterDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Theme.exitDuration; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; to: 0.86; duration: Theme.exitDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
    }

    background: Glass {
        shape: GlassShape.Rect
        blur: true
        emphasised: true
        shadow: true
        backdrop: Overlays.backdropFor(menu.context)
    }

    // Arrow keys move over the entries (dividers skipped); Enter or Space picks one.
    property int current: -1
    function step(delta) {
        const n = repeater.count
        for (let i = 1; i <= n; ++i) {
            const next = ((current < 0 && delta < 0 ? n : current) + delta * i + n * i) % n
            const row = repeater.itemAt(next)
            if (row && !row.separator) {
                current = next
                return
            }
        }
    }

    contentItem: Flickable {
        id: flick
        clip: true
        focus: true
        // A Popup itself cannot carry the accessible role.
        Accessible.role: Accessible.PopupMenu
        Accessible.name: menu.entries && menu.entries.title !== undefined ? menu.entries.title : ""
        Keys.onUpPressed: menu.step(-1)
        Keys.onDownPressed: menu.step(1)
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                    && menu.current >= 0) {
                event.accepted = true
                menu.pick(repeater.itemAt(menu.current).item)
            }
        }
        topMargin: 6
        bottomMargin: 6
        contentWidth: width
        contentHeight: rows.implicitHeight
        interactive: contentHeight + 12 > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: MScrollBar {}

        Column {
            id: rows
            width: flick.width
            Repeater {
                id: repeater
                model: menu.entries
                MenuRow {
                    // A C++ menu hands each row its roles; a list hands the entry itself.
                    readonly property var item: model.entryId !== undefined ? model : modelData
                    width: rows.width
                    current: index === menu.current
                    entry: item
                    onTapped: menu.pick(item)
                }
            }
        }
    }

    onClosed: {
        if (_finished)
            return
        _finished = true
        const alive = !hadContext || context
        const action = _pending
        const model = entries
        const id = _pendingId
        const finished = done
        destroy()
        if (!alive)
            return
        if (typeof action === "function")
            action()
        else if (id !== "" && model && typeof model.trigger === "function")
            model.trigger(id)
        if (finished)
            finished()
    }
}
