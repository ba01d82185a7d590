import QtQuick
import Mivora

// One row of a glass menu: a check slot, the label and an icon, or a separator band.
Item {
    id: row

    // A MenuEntry or a plain object with the same keys.
    property var entry
    readonly property bool separator: Geometry.isSeparator(entry)
    readonly property bool hovered: hover.hovered
    // The row the arrow keys are on.
    property bool current: false

    signal tapped()

    // The row's own measures, shared by its layout and the width its label needs whole.
    readonly property real _edge: 6 + Theme.rowInset
    readonly property real _checkSlot: 22
    readonly property real _trailingRoom: trailing.visible ? trailing.width + 10 : 0
    implicitWidth: separator ? 0 : 2 * _edge + _checkSlot + label.implicitWidth + _trailingRoom
    implicitHeight: separator ? 9 : content.implicitHeight + 22

    Rectangle {
        visible: row.separator
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Theme.fill
    }

    Rectangle {
        visible: !row.separator && (row.hovered || row.current)
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: Theme.rowRadius
        color: Theme.highlight
    }

    Row {
        id: content
        visible: !row.separator
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: row._edge
        anchors.rightMargin: row._edge
        anchors.verticalCenter: parent.verticalCenter

        Item {
            width: row._checkSlot
            height: label.height
            Icon {
                visible: !!row.entry && !!row.entry.checked
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 16
            }
        }
        MText {
            id: label
            width: content.width - row._checkSlot - row._trailingRoom
            textStyle: TextStyle.BodyMedium
            font.weight: row.entry && row.entry.emphasised ? Font.DemiBold : Font.Medium
            text: row.entry && row.entry.label ? row.entry.label : ""
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item {
            visible: trailing.visible
            width: 10
            height: 1
        }
        Icon {
            id: trailing
            visible: !!row.entry && !!row.entry.icon
            anchors.verticalCenter: parent.verticalCenter
            name: visible ? row.entry.icon : ""
            size: 18
        }
    }

    HoverHandler {
        id: hover
        enabled: !row.separator
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: !row.separator
        onTapped: row.tapped()
    }

    Accessible.role: row.separator ? Accessible.Separator : Accessible.MenuItem
    Accessible.name: label.text
    Accessible.checkable: !!row.entry && (!!row.entry.checkable || !!row.entry.checked)
    Accessible.checked: !!row.entry && !!row.entry.checked
    Accessible.onPressAction: row.tapped()
}
