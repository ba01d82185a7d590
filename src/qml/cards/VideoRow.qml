import QtQuick
import Mivora

// A saved item in the list: picture, title, meta line and summary, and a trailing mark.
// The collection decides what a tap does; a long press or a secondary click asks for the
// item's menu.
Pressable {
    id: row

    required property string videoId
    required property string url
    required property string source
    required property string sourceName
    required property string displayTitle
    required property string author
    required property string aiSummary
    required property string durationText
    required property real aspectRatio
    required property string thumbnailUrl
    required property string shortDate
    required property bool isFavorite
    required property string metadataState
    required property string category
    required property bool selected
    required property bool selecting
    required property bool active
    // The texts, in one role (CardRules.face).
    required property cardFace face

    signal activated()
    // A point in the window, where the menu opens.
    signal menuRequested(point windowPos)

    readonly property real padding: 6
    readonly property real thumbWidth: 132
    readonly property real metaSize: 12

    interactive: true
    pressScale: 0.98
    hoverScale: 1
    implicitHeight: Math.max(thumb.height, texts.implicitHeight) + 2 * padding

    onTapped: activated()
    onLongPressed: menuRequested(windowPoint(Qt.point(width / 2, height / 2)))
    onSecondaryTapped: position => menuRequested(windowPoint(position))

    Accessible.role: Accessible.Button
    Accessible.name: displayTitle
    Accessible.description: face.description
    Accessible.selectable: selecting
    Accessible.selected: selected

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: 20
        color: row.selected || row.active ? Theme.highlight
               : row.hovered ? Qt.rgba(Theme.highlight.r, Theme.highlight.g, Theme.highlight.b, Theme.highlight.a / 2)
               : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.quick } }
    }

    Thumbnail {
        id: thumb
        x: row.padding
        anchors.verticalCenter: parent.verticalCenter
        width: row.thumbWidth
        height: row.thumbWidth * 9 / 16
        radius: 14
        displayWidth: row.thumbWidth
        thumbnailUrl: row.thumbnailUrl
        url: row.url
        aspectRatio: row.aspectRatio
        metadataState: row.metadataState
        category: row.category
        source: row.source

        DurationBadge {
            objectName: "durationBadge"
            compact: true
            visible: row.durationText !== ""
            text: row.durationText
            x: parent.width - 5 - width
            y: parent.height - 5 - height
        }
    }

    Column {
        id: texts
        x: thumb.x + thumb.width + 12
        width: trailing.x - 8 - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        VideoTitle {
            objectName: "title"
            width: parent.width
            text: row.face.title
        }
        MText {
            objectName: "meta"
            width: parent.width
            textStyle: TextStyle.BodySmall
            textFormat: Text.PlainText
            font.pixelSize: row.metaSize
            text: CardRules.rowMeta(row.author, row.shortDate, row.sourceName)
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
        MText {
            objectName: "summary"
            visible: row.aiSummary !== ""
            width: parent.width
            textStyle: TextStyle.BodySmall
            textFormat: Text.PlainText
            font.pixelSize: row.metaSize
            color: Theme.tertiary
            text: row.aiSummary
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }

    // A check while selecting, else a heart for a favourite; its room is kept either way
    // only while something shows.
    Icon {
        id: trailing
        objectName: "trailing"
        readonly property bool shown: row.selecting || row.isFavorite
        x: row.width - 6 - width
        anchors.verticalCenter: parent.verticalCenter
        width: shown ? (row.selecting ? 20 : 14) : 0
        size: row.selecting ? 20 : 14
        visible: shown
        name: row.selecting ? (row.selected ? "checkmark" : "checkmark.circle.outline")
                            : "suit.heart.fill"
        color: row.selecting && !row.selected ? Theme.tertiary : Theme.ink
    }
}
