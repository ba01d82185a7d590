import QtQuick
import QtQuick.Layouts
import Mivora

// The primary button: an ink capsule with a paper label. Disabled, it dims and ignores taps.
Pressable {
    id: button

    property string icon
    property string text
    property bool stretch: false

    signal clicked()

    interactive: enabled
    pressScale: 0.96
    implicitHeight: 50
    implicitWidth: row.implicitWidth + 48
    Layout.fillWidth: stretch
    Accessible.name: text
    opacity: enabled ? 1 : 0.35
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    onTapped: clicked()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.ink
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Icon {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 18
            color: Theme.paper
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 48 - (button.icon !== "" ? 26 : 0))
            textStyle: TextStyle.LabelLarge
            font.pixelSize: 16
            color: Theme.paper
            text: button.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
