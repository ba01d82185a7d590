import QtQuick
import QtQuick.Layouts
import Mivora

// One device of the send sheet: platform, name, what happened to the last send, and a mark
// that cross-fades when the state changes.
Pressable {
    id: row

    required property string deviceId
    required property string name
    required property string icon
    required property string status
    required property string mark
    required property real fraction

    objectName: "device:" + name
    interactive: true
    pressScale: 0.98
    hoverScale: 1
    implicitHeight: 64
    Accessible.name: name
    Accessible.description: status

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.fill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.highlight
            opacity: row.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        Icon {
            name: row.icon
            size: 26
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            MText {
                Layout.fillWidth: true
                textStyle: TextStyle.BodyLarge
                font.weight: Font.Medium
                text: row.name
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            MText {
                objectName: "status"
                Layout.fillWidth: true
                textStyle: TextStyle.BodySmall
                text: row.status
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Item {
            objectName: "mark"
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            ProgressRing {
                anchors.centerIn: parent
                size: 22
                spinning: row.mark === "spinner"
                fraction: row.fraction
                opacity: row.mark === "spinner" || row.mark === "ring" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.quick } }
            }
            Rectangle {
                anchors.centerIn: parent
                width: 24
                height: 24
                radius: 12
                color: Theme.ink
                opacity: row.mark === "check" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.quick } }
                Icon {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 16
                    color: Theme.paper
                }
            }
            Icon {
                anchors.centerIn: parent
                name: "exclamationmark.circle"
                size: 24
                opacity: row.mark === "alert" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.quick } }
            }
            Icon {
                anchors.centerIn: parent
                name: "paperplane"
                size: 22
                opacity: row.mark === "plane" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: Theme.quick } }
            }
        }
    }
}
