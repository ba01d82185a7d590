import QtQuick
import QtQuick.Layouts
import Mivora

// The floating capsule that adds a link: plain, a link found on the clipboard, or an update.
Pressable {
    id: bar
    required property ShellController controller
    property Item backdrop

    interactive: true
    pressScale: 0.97
    implicitHeight: 58
    objectName: "addBar"
    Accessible.name: controller.addBarTitle
    onTapped: controller.activateAddBar()

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        blur: true
        shadow: true
        backdrop: bar.backdrop

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 11
            spacing: Theme.gap

            // Badge and texts cross-fade when the state changes: the leaving face keeps
            // its texts while it fades out.
            Item {
                id: faces
                Layout.fillWidth: true
                Layout.fillHeight: true
                property Item current
                function swap() {
                    if (current)
                        current.leave()
                    current = face.createObject(faces, { opacity: current ? 0 : 1 })
                    current.opacity = 1
                }
                Component.onCompleted: swap()
                Connections {
                    target: bar.controller
                    function onAddBarStateChanged() { faces.swap() }
                }
            }
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: Theme.ink
                Icon {
                    anchors.centerIn: parent
                    name: bar.controller.addBarActionIcon
                    size: 20
                    color: Theme.paper
                }
            }
        }
    }

    Component {
        id: face
        RowLayout {
            id: f
            property string title: bar.controller.addBarTitle
            property string subtitle: bar.controller.addBarSubtitle
            property string icon: bar.controller.addBarIcon
            function leave() {
                title = title
                subtitle = subtitle
                icon = icon
                opacity = 0
                destroy(Theme.quick + 40)
            }
            anchors.fill: parent
            spacing: Theme.gap
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: 19
                color: Theme.fill
                Icon {
                    anchors.centerIn: parent
                    name: f.icon
                    size: 20
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                MText {
                    objectName: f.opacity === 1 ? "addBarTitle" : ""
                    Layout.fillWidth: true
                    textStyle: TextStyle.LabelLarge
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: f.title
                }
                MText {
                    Layout.fillWidth: true
                    textStyle: TextStyle.BodySmall
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: f.subtitle
                }
            }
        }
    }
}
