import QtQuick
import Mivora

// Under a card's picture: loading bars while the title is on its way, else the title and
// one meta line (or the note that loading failed).
Item {
    id: caption

    property string title
    // The shown title and the meta line's parts (CardRules.face).
    property cardFace face
    property bool hasNote: false
    property string metadataState: "ready"

    readonly property int kind: CardRules.caption(title, metadataState)
    readonly property real metaSize: 12

    implicitHeight: kind === CardRules.Skeleton ? skeleton.implicitHeight : column.implicitHeight
    height: implicitHeight

    SkeletonLines {
        id: skeleton
        objectName: "skeleton"
        width: parent.width
        visible: caption.kind === CardRules.Skeleton
    }

    Column {
        id: column
        width: parent.width
        spacing: 3
        visible: caption.kind !== CardRules.Skeleton

        VideoTitle {
            objectName: "title"
            width: parent.width
            text: caption.face.title
        }

        Item {
            width: parent.width
            height: failedText.implicitHeight

            // Loading failed and there is no title.
            Row {
                visible: caption.kind === CardRules.FailedLine
                width: parent.width
                spacing: 4
                Icon {
                    name: "exclamationmark.circle"
                    size: caption.metaSize
                    color: Theme.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
                MText {
                    id: failedText
                    objectName: "failedLine"
                    width: parent.width - caption.metaSize - parent.spacing
                    textStyle: TextStyle.BodySmall
                    textFormat: Text.PlainText
                    font.pixelSize: caption.metaSize
                    text: qsTranslate("Mivora", "Не удалось загрузить")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }

            // Author · date, and a mark for an item with a note.
            Item {
                objectName: "metaLine"
                visible: caption.kind === CardRules.Normal
                anchors.fill: parent
                readonly property real noteRoom: caption.hasNote ? caption.metaSize + 4 : 0

                MText {
                    id: authorText
                    objectName: "author"
                    textStyle: TextStyle.BodySmall
                    textFormat: Text.PlainText
                    font.pixelSize: caption.metaSize
                    text: caption.face.author
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    // All the room, laid out once; the date follows the text as drawn,
                    // ellipsis included.
                    width: Math.max(0, parent.width - dateText.implicitWidth - parent.noteRoom)
                    visible: text !== ""
                    Accessible.ignored: true
                }
                MText {
                    id: dateText
                    objectName: "date"
                    x: authorText.visible ? Math.min(authorText.width, authorText.contentWidth) : 0
                    textStyle: TextStyle.BodySmall
                    textFormat: Text.PlainText
                    font.pixelSize: caption.metaSize
                    text: caption.face.date
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                Icon {
                    objectName: "noteMark"
                    visible: caption.hasNote
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "quote.opening"
                    size: caption.metaSize
                    color: Theme.tertiary
                }
            }
        }
    }
}
