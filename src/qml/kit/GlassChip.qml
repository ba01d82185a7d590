import QtQuick
import Mivora

// A selectable capsule (opaque, not glass): optional icon, label and a dimmed count.
// Selected it is ink with paper text.
Pressable {
    id: chip

    property string text
    property string icon
    property int count: -1
    property bool selected: false

    signal clicked()
    signal secondaryClicked(point position)

    readonly property color foreground: selected ? Theme.paper : Theme.ink

    interactive: true
    implicitHeight: 34
    implicitWidth: row.implicitWidth + 28
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    onTapped: clicked()
    onSecondaryTapped: position => secondaryClicked(position)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.selected ? Theme.ink : Theme.chip
        border.width: chip.selected ? 0 : Theme.hairline
        border.color: Qt.rgba(Theme.fillStrong.r, Theme.fillStrong.g, Theme.fillStrong.b,
                              Theme.fillStrong.a / 2)
        Behavior on color {
            ColorAnimation {
                duration: Theme.quick
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.emphasisCurve
            }
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Icon {
            visible: chip.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 15
            color: chip.foreground
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextStyle.LabelMedium
            font.pixelSize: 14
            color: chip.foreground
            text: chip.text
            maximumLineCount: 1
        }
        MText {
            objectName: "count"
            visible: chip.count >= 0
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextStyle.LabelMedium
            font.pixelSize: 14
            font.weight: Font.Medium
            color: chip.foreground
            opacity: 0.55
            text: chip.count
        }
    }
}
