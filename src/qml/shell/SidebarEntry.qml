import QtQuick
import QtQuick.Layouts
import Mivora

// One row of the sidebar: glyph, label and an optional count.
Pressable {
    id: entry
    property string title
    property string icon
    property int count: -1
    property bool highlighted

    interactive: true
    pressScale: 0.98
    implicitHeight: 40
    Accessible.name: title
    Accessible.selected: highlighted

    Rectangle {
        anchors.fill: parent
        radius: Theme.rowRadius
        color: Theme.highlight
        opacity: entry.highlighted ? 1 : entry.hovered ? 0.5 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.rowInset
        anchors.rightMargin: Theme.rowInset
        spacing: Theme.gap
        Icon {
            name: entry.icon
            size: 18
        }
        MText {
            Layout.fillWidth: true
            textStyle: entry.highlighted ? TextStyle.TitleSmall : TextStyle.BodyMedium
            font.weight: entry.highlighted ? Font.DemiBold : Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
            text: entry.title
        }
        MText {
            visible: entry.count >= 0
            textStyle: TextStyle.LabelMedium
            font.pixelSize: 12
            font.weight: Font.Normal
            color: Theme.tertiary
            text: entry.count
        }
    }
}
