import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// Chooses a category key: a tap on a row finishes the sheet with the row's key, a new
// custom category with "custom:" and its name. "Готово" or dismissing gives no result.
Item {
    id: root

    property SheetPopup sheet
    // The key marked as current; "" for none.
    property string current
    readonly property string title: qsTranslate("Mivora", "Категория")

    readonly property real rowHeight: 48

    implicitHeight: header.implicitHeight + column.implicitHeight + 28

    CategoryPickerModel {
        id: categories
        current: root.current
    }

    function askNewCategory() {
        Overlays.askText(root, qsTranslate("Mivora", "Новая категория"),
                         qsTranslate("Mivora", "Например, Свадьбы"), "",
                         function(answer) {
                             const key = categories.newCategoryKey(answer || "")
                             if (key !== "" && root.sheet && root.sheet.opened)
                                 root.sheet.finish(key)
                         })
    }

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
    // The current row is in view once the sheet has its height.
    Connections {
        target: root.sheet
        function onOpened() {
            const item = rows.itemAt(categories.currentRow)
            if (item)
                root.ensureVisible(item)
        }
    }

    // A category or the "new category" row: glyph, label, count and the current mark.
    component PickerRow: Pressable {
        id: row
        property string icon
        property string label
        property int count: 0
        property bool current: false

        interactive: true
        pressScale: 0.98
        hoverScale: 1
        width: column.width
        height: root.rowHeight
        Accessible.name: label

        Rectangle {
            anchors.fill: parent
            radius: Theme.rowRadius
            color: Theme.highlight
            opacity: row.current ? 1 : row.hovered ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.rowInset
            anchors.rightMargin: Theme.rowInset
            spacing: Theme.gap
            Icon {
                name: row.icon
                size: 20
            }
            MText {
                Layout.fillWidth: true
                font.weight: row.current ? Font.DemiBold : Font.Medium
                text: row.label
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            MText {
                visible: row.count > 0
                textStyle: TextStyle.LabelMedium
                font.weight: Font.Normal
                color: Theme.tertiary
                text: row.count
            }
            Icon {
                visible: row.current
                name: "checkmark"
                size: 18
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
        ScrollBar.vertical: MScrollBar {}

        Column {
            id: column
            x: Theme.edgeInset - Theme.rowInset / 2
            width: scroller.width - 2 * x

            Repeater {
                id: rows
                model: categories
                delegate: Column {
                    id: entry
                    required property int index
                    required property var model
                    width: column.width

                    Divider { visible: entry.model.firstCustom }
                    PickerRow {
                        objectName: "categoryRow"
                        icon: entry.model.icon
                        label: entry.model.title
                        count: entry.model.count
                        current: entry.model.current
                        Accessible.role: Accessible.RadioButton
                        Accessible.checkable: true
                        Accessible.checked: current
                        Accessible.description: count > 0 ? String(count) : ""
                        onTapped: root.sheet.finish(categories.keyAt(entry.index))
                    }
                }
            }

            Divider {}
            PickerRow {
                objectName: "newCategoryRow"
                icon: "plus"
                label: qsTranslate("Mivora", "Новая категория")
                onTapped: root.askNewCategory()
            }
        }
    }

    component Divider: Item {
        width: column.width
        height: 13
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.rowInset
            width: parent.width - 2 * Theme.rowInset
            height: 1
            color: Theme.fill
        }
    }
}
