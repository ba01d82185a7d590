import QtQuick
import Mivora

// One group on the overview: icon disc, title over subtitle, the first items as a mosaic
// and a chevron. A folder's row also opens the folder menu (long press, secondary click).
Pressable {
    id: row

    property string icon
    property string title
    property string subtitle
    property var preview: []
    property bool hasMenu: false

    // at: a point in window coordinates, or null.
    signal menuRequested(var at)

    interactive: true
    pressScale: 0.98
    hoverScale: 1
    Accessible.name: title
    implicitHeight: content.implicitHeight + 24
    Accessible.description: subtitle
    onLongPressed: if (hasMenu) row.menuRequested(null)
    onSecondaryTapped: position => { if (row.hasMenu) row.menuRequested(row.windowPoint(position)) }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: Theme.isDark ? "#FF151517" : "#FFF4F4F5"
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.highlight
            opacity: row.hovered ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.quick } }
        }
        Row {
            id: content
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            spacing: 0
            Rectangle {
                id: disc
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                radius: 19
                color: Theme.ink
                Icon {
                    anchors.centerIn: parent
                    name: row.icon
                    size: 18
                    color: Theme.paper
                }
            }
            Item { width: 14; height: 1 }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - disc.width - 14 - mosaic.width - 8 - chevron.width - 8
                spacing: 1
                MText {
                    width: parent.width
                    textStyle: TextStyle.TitleMedium
                    text: row.title
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                MText {
                    width: parent.width
                    textStyle: TextStyle.BodySmall
                    color: Theme.secondary
                    text: row.subtitle
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Item { width: 8; height: 1 }
            Mosaic {
                id: mosaic
                objectName: "mosaic"
                anchors.verticalCenter: parent.verticalCenter
                items: row.preview
                size: 30
            }
            Item { width: 8; height: 1 }
            Icon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 15
                color: Theme.tertiary
            }
        }
    }
}
