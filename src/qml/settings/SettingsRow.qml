import QtQuick
import QtQuick.Layouts
import Mivora

// One settings row: optional app mark or icon, title and subtitle, and a control at the end
// (put in `trailing`), or a chevron when the row itself is an action. The press area lies
// under the content, so a control at the end takes its own clicks.
Item {
    id: row

    property string icon
    property bool showMark: false
    property string title
    property string subtitle
    property bool action: false
    default property alias trailing: end.data

    signal activated()

    Layout.fillWidth: true
    implicitHeight: Math.max(48, layout.implicitHeight + 24)

    Pressable {
        id: press
        objectName: "rowPress"
        anchors.fill: parent
        visible: row.action
        interactive: row.action
        pressScale: 0.99
        hoverScale: 1
        Accessible.name: row.title
        Accessible.description: row.subtitle
        onTapped: row.activated()
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: Theme.highlight
            opacity: press.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
    }
    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        MivoraMark {
            visible: row.showMark
            size: 30
        }
        Icon {
            visible: row.icon !== ""
            name: row.icon
            size: 19
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            MText {
                Layout.fillWidth: true
                textStyle: TextStyle.BodyLarge
                font.weight: Font.Medium
                informative: !row.action
                text: row.title
                wrapMode: Text.Wrap
            }
            MText {
                visible: row.subtitle !== ""
                Layout.fillWidth: true
                textStyle: TextStyle.BodySmall
                informative: !row.action
                text: row.subtitle
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: end
            visible: children.length > 0
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        }
        Icon {
            visible: row.action && end.children.length === 0
            name: "chevron.right"
            size: 14
            color: Theme.tertiary
        }
    }
}
