import QtQuick
import Mivora

// One category on the overview's grid: its icon, the first items as a round mosaic, its
// title and count.
Pressable {
    id: tile

    property string icon
    property string title
    property string subtitle
    property var preview: []

    interactive: true
    pressScale: 0.97
    hoverScale: 1
    Accessible.name: title
    Accessible.description: subtitle

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: Theme.isDark ? "#FF151517" : "#FFF4F4F5"
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.highlight
            opacity: tile.hovered ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
        Rectangle {
            x: 14
            y: 14
            width: 34
            height: 34
            radius: 17
            color: Theme.paper
            Icon {
                anchors.centerIn: parent
                name: tile.icon
                size: 17
                color: Theme.ink
            }
        }
        Mosaic {
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 14
            items: tile.preview
            size: 28
            round: true
            // An empty mosaic draws nothing here.
            visible: tile.preview.length > 0
        }
        Column {
            x: 14
            width: parent.width - 28
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 14
            MText {
                width: parent.width
                textStyle: TextStyle.TitleSmall
                text: tile.title
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            MText {
                width: parent.width
                textStyle: TextStyle.BodySmall
                font.pixelSize: 12
                color: Theme.secondary
                text: tile.subtitle
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
