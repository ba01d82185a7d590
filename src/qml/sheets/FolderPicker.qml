import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// Puts the given items into folders or takes them out, and makes new folders for them.
// The changes go to the library as they are made; "Готово" only closes.
Item {
    id: root

    property SheetPopup sheet
    // The ids of the items the picker works on.
    property var ids: []
    readonly property string title: qsTranslate("Mivora", "Папки")

    readonly property real rowHeight: 48

    implicitHeight: header.implicitHeight + column.implicitHeight + 28

    FolderPickerModel {
        id: folders
        ids: root.ids
    }

    function askNewFolder() {
        Overlays.askText(root, qsTranslate("Mivora", "Новая папка"), qsTranslate("Mivora", "Название"), "",
                         function(name) {
                             if (name && root.sheet && root.sheet.opened)
                                 folders.createAndAdd(name)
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

    // A folder or the "new folder" row: glyph, label and, for a folder, the check mark.
    component PickerRow: Pressable {
        id: row
        property string icon
        property string label
        property bool checked: false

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
            opacity: row.checked ? 1 : row.hovered ? 0.5 : 0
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
                font.weight: Font.Medium
                text: row.label
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Icon {
                objectName: "checkMark"
                name: "checkmark"
                size: 18
                opacity: row.checked ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.quick } }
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

            MText {
                objectName: "emptyText"
                visible: !folders.hasFolders
                width: parent.width
                leftPadding: Theme.rowInset
                rightPadding: Theme.rowInset
                bottomPadding: 12
                informative: true
                textStyle: TextStyle.BodySmall
                wrapMode: Text.Wrap
                text: qsTranslate("Mivora", "Папок пока нет. Создайте первую — например, «Переходы» или «Референсы».")
            }

            Repeater {
                model: folders
                delegate: PickerRow {
                    required property int index
                    required property var model
                    objectName: "folderRow"
                    icon: model.symbol
                    label: model.name
                    checked: model.checked
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: checked
                    onTapped: folders.toggle(index)
                }
            }

            Item {
                visible: folders.hasFolders
                width: parent.width
                height: 13
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: Theme.rowInset
                    width: parent.width - 2 * Theme.rowInset
                    height: 1
                    color: Theme.fill
                }
            }

            PickerRow {
                objectName: "newFolderRow"
                icon: "plus"
                label: qsTranslate("Mivora", "Новая папка")
                onTapped: root.askNewFolder()
            }
        }
    }
}
