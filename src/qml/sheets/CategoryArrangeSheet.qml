import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// Pins, orders, hides and shows the categories of the category bar. Pinned rows are
// reordered by dragging their handle, or with Ctrl+Up and Ctrl+Down on a focused row.
// Every change is stored at once.
Item {
    id: root

    property SheetPopup sheet
    readonly property string title: qsTranslate("Mivora", "Категории")

    readonly property real rowHeight: 52

    implicitHeight: header.implicitHeight + column.implicitHeight + 28

    CategoryArrangeModel { id: arrange }

    // Brings a row, or a control on it, into view.
    function ensureVisible(item) {
        const top = item.mapToItem(column, 0, 0).y
        if (top < scroller.contentY)
            scroller.contentY = top
        else if (top + item.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(top + item.height - scroller.height + 8,
                                         Math.max(0, scroller.contentHeight - scroller.height))
    }
    // Tab walks the rows: the one with the keyboard focus is scrolled into view.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            for (let item = root.Window.window.activeFocusItem; item; item = item.parent) {
                if (item.parent === column) {
                    root.ensureVisible(root.Window.window.activeFocusItem)
                    return
                }
            }
        }
    }

    // One category: (drag handle,) glyph and title, dimmed when hidden, count, pin and eye.
    component ArrangeRow: Item {
        id: row
        required property int index
        required property var model
        property bool draggable: false
        // The handle's drag, for the pinned list.
        readonly property alias dragHandler: drag

        width: column.width
        height: root.rowHeight
        visible: model.shown

        // A row is one element for screen readers; its buttons follow it.
        Accessible.role: Accessible.ListItem
        Accessible.name: model.title
        Accessible.description: model.count > 0 ? String(model.count) : ""
        Accessible.ignored: !visible

        Rectangle {
            anchors.fill: parent
            radius: Theme.rowRadius
            color: Theme.highlight
            opacity: drag.active ? 1 : 0
        }
        Rectangle {
            objectName: "focusRing"
            visible: row.activeFocus
            anchors.fill: parent
            radius: Theme.rowRadius
            color: "transparent"
            border.width: 2
            border.color: Theme.ink
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.rowInset
            anchors.rightMargin: 4
            spacing: Theme.gap

            Icon {
                id: handle
                objectName: "dragHandle"
                visible: row.draggable
                name: "line.3.horizontal"
                size: 20
                color: Theme.tertiary
                HoverHandler { cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
                DragHandler {
                    id: drag
                    enabled: row.draggable
                    target: null
                    margin: 12
                    xAxis.enabled: false
                    // The scrolling list must not take the drag over.
                    grabPermissions: PointerHandler.CanTakeOverFromAnything
                }
            }
            Icon {
                name: row.model.icon
                size: 20
                opacity: row.model.hidden ? 0.4 : 1
            }
            MText {
                Layout.fillWidth: true
                font.weight: Font.Medium
                text: row.model.title
                opacity: row.model.hidden ? 0.4 : 1
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            MText {
                visible: row.model.count > 0
                textStyle: TextStyle.LabelMedium
                font.weight: Font.Normal
                color: Theme.tertiary
                text: row.model.count
            }
            GlassIconButton {
                objectName: "pinButton"
                diameter: 36
                icon: row.model.pinIcon
                // The font draws one pin; the pinned one is the filled disc.
                active: row.model.pinned
                tooltip: row.model.pinTooltip
                onClicked: arrange.togglePin(row.model.key)
            }
            GlassIconButton {
                objectName: "eyeButton"
                diameter: 36
                icon: row.model.eyeIcon
                tooltip: row.model.eyeTooltip
                onClicked: arrange.toggleHidden(row.model.key)
            }
        }
    }

    SheetHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        title: root.title
        trailingText: qsTranslate("Mivora", "Готово")
        onTrailingClicked: root.sheet.finish(undefined)
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: pinnedArea.dragFrom < 0
        ScrollBar.vertical: MScrollBar {}

        Column {
            id: column
            x: Theme.edgeInset - Theme.rowInset / 2
            width: scroller.width - 2 * x

            MText {
                width: parent.width
                leftPadding: Theme.rowInset
                rightPadding: Theme.rowInset
                bottomPadding: 8
                informative: true
                textStyle: TextStyle.BodySmall
                wrapMode: Text.Wrap
                text: qsTranslate("Mivora", "Закреплённые идут первыми — перетащите, чтобы поменять порядок.")
            }

            // The pinned rows sit at their slots; while one is dragged, the rows it passes
            // make room for it, and the move is stored when it is dropped.
            Item {
                id: pinnedArea
                objectName: "pinnedArea"
                width: parent.width
                height: arrange.pinned.shownCount * root.rowHeight

                property int dragFrom: -1
                property int dragTo: -1

                function slotAt(y) {
                    return Math.max(0, Math.min(arrange.pinned.shownCount - 1, Math.round(y / root.rowHeight)))
                }

                Repeater {
                    model: arrange.pinned
                    delegate: ArrangeRow {
                        id: pinnedRow
                        objectName: "pinnedRow"
                        draggable: true
                        activeFocusOnTab: model.shown
                        readonly property bool dragged: dragHandler.active
                        readonly property real dragY: Math.max(0, Math.min(pinnedArea.height - height,
                                                               model.slot * root.rowHeight + dragHandler.activeTranslation.y))
                        // -1 or 1 while a dragged row passes this one.
                        readonly property int shift: {
                            const from = pinnedArea.dragFrom, to = pinnedArea.dragTo, s = model.slot
                            if (from < 0 || dragged)
                                return 0
                            if (from < to && s > from && s <= to)
                                return -1
                            if (to < from && s >= to && s < from)
                                return 1
                            return 0
                        }
                        y: dragged ? dragY : (model.slot + shift) * root.rowHeight
                        z: dragged ? 2 : 1
                        Behavior on y {
                            enabled: !pinnedRow.dragged
                            NumberAnimation { duration: Theme.quick; easing.type: Easing.OutCubic }
                        }

                        onDragYChanged: if (dragged) pinnedArea.dragTo = pinnedArea.slotAt(dragY)
                        onDraggedChanged: {
                            if (dragged) {
                                forceActiveFocus()
                                pinnedArea.dragFrom = model.slot
                                pinnedArea.dragTo = model.slot
                                return
                            }
                            const from = pinnedArea.dragFrom, to = pinnedArea.dragTo
                            pinnedArea.dragFrom = -1
                            pinnedArea.dragTo = -1
                            if (from >= 0 && from !== to)
                                arrange.movePinned(from, to)
                        }
                        Keys.onPressed: event => {
                            if (!(event.modifiers & Qt.ControlModifier))
                                return
                            if (event.key === Qt.Key_Up && model.slot > 0) {
                                arrange.movePinned(model.slot, model.slot - 1)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Down && model.slot < arrange.pinned.shownCount - 1) {
                                arrange.movePinned(model.slot, model.slot + 1)
                                event.accepted = true
                            }
                        }
                    }
                }
            }

            MText {
                visible: arrange.others.shownCount > 0
                width: parent.width
                leftPadding: Theme.rowInset
                rightPadding: Theme.rowInset
                topPadding: 16
                bottomPadding: 4
                informative: true
                textStyle: TextStyle.LabelMedium
                color: Theme.secondary
                text: qsTranslate("Mivora", "Остальные — по количеству")
            }

            Repeater {
                model: arrange.others
                delegate: ArrangeRow {
                    objectName: "otherRow"
                }
            }
        }
    }
}
