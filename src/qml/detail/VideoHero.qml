import QtQuick
import QtQuick.Window
import Mivora

// The poster of a video item (thumbnail, source, play button, duration), or its inline
// player once playing; the two cross-fade.
Item {
    id: hero

    required property DetailItem item
    required property PlayerController player
    property bool playing: false
    property int startAt: -1
    // The opened item's page: its picture is the one the card showed.
    property bool hero: false
    signal playRequested()

    readonly property size boxSize: {
        void item.aspectRatio // the size follows the item's picture once it is known
        return item.heroSize(width, Window.height > 0 ? Window.height : 800)
    }
    implicitHeight: box.height

    GlassShadow {
        x: box.x
        y: box.y
        shapeWidth: box.width
        shapeHeight: box.height
        radius: box.radius
        blur: Theme.shadowBlur
        offset: Theme.shadowOffset
        opacity: Theme.shadow.a
    }
    // The opened item's poster is where its card's picture flies to.
    HeroTag {
        target: hero.hero ? box : null
        tag: "thumb-" + hero.item.videoId
    }
    Rectangle {
        id: box
        objectName: "heroBox"
        width: hero.boxSize.width
        height: hero.boxSize.height
        x: (hero.width - width) / 2
        radius: 28
        color: hero.playing ? "black" : Theme.thumbnail
        clip: true

        Thumbnail {
            id: poster
            anchors.fill: parent
            opacity: hero.playing ? 0 : 1
            visible: opacity > 0
            radius: box.radius
            displayWidth: 760
            thumbnailUrl: hero.item.thumbnailUrl
            url: hero.item.url
            aspectRatio: hero.item.aspectRatio
            metadataState: hero.item.metadataState
            category: hero.item.category
            source: hero.item.source
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
        Loader {
            id: playerView
            anchors.fill: parent
            active: hero.playing
            opacity: hero.playing && status === Loader.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            // The web view draws square corners; the box's rounding is cut into its layer.
            layer.enabled: active
            layer.effect: ShaderEffect {
                property rect uvRect: Qt.rect(0, 0, 1, 1)
                property size boxSize: Qt.size(width, height)
                property real radius: box.radius
                fragmentShader: "qrc:/Mivora/shaders/rounded_image.frag.qsb"
            }
            sourceComponent: InlinePlayer {
                url: hero.item.url
                startAt: hero.startAt
                controller: hero.player
            }
        }

        Glass {
            objectName: "sourceCapsule"
            visible: !hero.playing
            x: 12
            y: 12
            height: 30
            width: sourceRow.implicitWidth + 22
            blur: true
            backdrop: poster
            Accessible.role: Accessible.StaticText
            Accessible.name: hero.item.sourceName
            Row {
                id: sourceRow
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: hero.item.sourceIcon
                    size: 15
                }
                MText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TextStyle.LabelMedium
                    text: hero.item.sourceName
                }
            }
        }
        GlassIconButton {
            objectName: "watch"
            visible: !hero.playing
            anchors.centerIn: parent
            diameter: 68
            blur: true
            backdrop: poster
            icon: "play.fill"
            tooltip: qsTranslate("Mivora", "Смотреть")
            onClicked: hero.playRequested()
        }
        DurationBadge {
            visible: !hero.playing && hero.item.durationText !== ""
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            text: hero.item.durationText
        }
    }
}
