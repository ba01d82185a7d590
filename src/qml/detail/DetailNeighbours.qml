import QtQuick
import Mivora

// The previous and the next item of the queue, each a capsule that pages to it.
Item {
    id: row

    property string previousId
    property string nextId
    signal goRequested(int step)

    implicitHeight: 54

    Repeater {
        model: [{ id: row.previousId, step: -1 }, { id: row.nextId, step: 1 }]
        delegate: Pressable {
            id: side
            required property var modelData
            required property int index
            readonly property bool forward: modelData.step > 0
            visible: modelData.id !== ""
            interactive: true
            width: (row.width - 10) / 2
            height: row.height
            x: forward ? row.width - width : 0
            Accessible.name: (forward ? qsTranslate("Mivora", "Следующее") : qsTranslate("Mivora", "Предыдущее"))
                             + ": " + neighbour.displayTitle
            onTapped: row.goRequested(modelData.step)

            DetailItem {
                id: neighbour
                videoId: side.modelData.id
            }
            Glass {
                anchors.fill: parent
                shape: GlassShape.Capsule
            }
            Row {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                layoutDirection: side.forward ? Qt.RightToLeft : Qt.LeftToRight
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: side.forward ? "chevron.right" : "chevron.left"
                    size: 18
                    color: Theme.secondary
                }
                Thumbnail {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 50
                    height: 30
                    radius: 6
                    thumbnailUrl: neighbour.thumbnailUrl
                    url: neighbour.url
                    aspectRatio: neighbour.aspectRatio
                    metadataState: neighbour.metadataState
                    category: neighbour.category
                    source: neighbour.source
                }
                MText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 18 - 50 - 2 * parent.spacing
                    textStyle: TextStyle.LabelMedium
                    text: neighbour.displayTitle
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    horizontalAlignment: side.forward ? Text.AlignRight : Text.AlignLeft
                }
            }
        }
    }
}
