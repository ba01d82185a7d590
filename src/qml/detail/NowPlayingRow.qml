import QtQuick
import Mivora

// One item of the play order: a small picture and the title; the current one is highlighted,
// bold and marked with a waveform.
Pressable {
    id: row

    required property int index
    required property string videoId
    required property string url
    required property string source
    required property string displayTitle
    required property real aspectRatio
    required property string thumbnailUrl
    required property string metadataState
    required property string category
    property bool current: false

    readonly property real padding: 6

    interactive: true
    pressScale: 0.98
    hoverScale: 1
    implicitHeight: Math.max(thumb.height, title.implicitHeight) + 2 * padding

    Accessible.role: Accessible.Button
    Accessible.name: displayTitle
    Accessible.selectable: true
    Accessible.selected: current

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: Theme.rowRadius
        color: row.current ? Theme.highlight
               : row.hovered ? Qt.rgba(Theme.highlight.r, Theme.highlight.g, Theme.highlight.b, Theme.highlight.a / 2)
               : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.quick } }
    }

    Thumbnail {
        id: thumb
        x: row.padding
        anchors.verticalCenter: parent.verticalCenter
        width: 60
        height: 40
        radius: 8
        thumbnailUrl: row.thumbnailUrl
        url: row.url
        aspectRatio: row.aspectRatio
        metadataState: row.metadataState
        category: row.category
        source: row.source
    }

    MText {
        id: title
        objectName: "rowTitle"
        x: thumb.x + thumb.width + Theme.gap
        width: (wave.visible ? wave.x - 8 : row.width - row.padding) - x
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TextStyle.BodyMedium
        font.weight: row.current ? Font.Bold : Font.Normal
        text: row.displayTitle
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Icon {
        id: wave
        objectName: "waveform"
        visible: row.current
        x: row.width - row.padding - Theme.rowInset / 2 - width
        anchors.verticalCenter: parent.verticalCenter
        name: "waveform"
        size: 18
    }
}
