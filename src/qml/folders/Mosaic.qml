import QtQuick
import Mivora

// Up to three thumbnails overlapping from left to right, each later one over the earlier
// ones, framed in the card's fill. With no items it is an empty square.
Item {
    id: mosaic

    // Maps with the thumbnail's inputs (GroupListModel's preview).
    property var items: []
    property real size: 30
    property bool round: false
    // The card the mosaic sits on; its fill frames each picture.
    property color frameColor: Theme.isDark ? "#FF151517" : "#FFF4F4F5"

    readonly property real step: 0.62 * size
    readonly property int shown: items ? items.length : 0

    implicitWidth: shown > 0 ? (shown - 1) * step + size : size
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    Repeater {
        model: mosaic.items
        delegate: Rectangle {
            required property var modelData
            required property int index
            x: index * mosaic.step
            z: index
            width: mosaic.size
            height: mosaic.size
            radius: mosaic.round ? width / 2 : 8
            color: mosaic.frameColor
            Thumbnail {
                anchors.fill: parent
                anchors.margins: 2
                radius: mosaic.round ? width / 2 : 7
                thumbnailUrl: modelData.thumbnailUrl
                url: modelData.url
                aspectRatio: modelData.aspectRatio
                metadataState: modelData.metadataState
                category: modelData.category
                source: modelData.source
            }
        }
    }
}
