import QtQuick
import Mivora

// A saved item in the grid: its picture with badges, and a caption. The collection decides
// what a tap does; a long press or a secondary click asks for the item's menu. A grid may
// rebind a card to another item: what belongs to one item (its pop, its picture, the badge
// animation) starts afresh when videoId changes.
Pressable {
    id: card

    required property string videoId
    required property string url
    required property string source
    required property string sourceName
    required property string title
    required property string displayTitle
    required property string author
    required property bool hasNote
    required property string durationText
    required property real aspectRatio
    required property real gridAspect
    required property string thumbnailUrl
    required property string shortDate
    required property bool isFavorite
    required property string metadataState
    required property string category
    required property bool selected
    required property bool selecting
    required property bool active
    required property real tileWidth
    // The texts, in one role: a rebound card lays each out once.
    required property cardFace face

    signal activated()
    // A point in the window, where the menu opens.
    signal menuRequested(point windowPos)

    readonly property real badgeInset: 8
    readonly property real badgeSize: 26
    readonly property real captionGap: 9
    readonly property real captionPadding: 3
    // The pop of a just-added item, 0 to 1.
    property real popValue: 0

    interactive: true
    pressScale: 0.97
    // A card that a changed list brings under a resting pointer does not grow: while typing
    // over results that would start an animation, and its frames, on every key. It grows
    // again once the pointer has left it, or once it has stayed in place a moment.
    hoverScale: _hoverGrows ? 1.02 : 1
    property bool _hoverGrows: true
    function _landed() {
        if (!hovered)
            _hoverGrows = false
        resting.restart()
    }
    onXChanged: _landed()
    onYChanged: _landed()
    onHoveredChanged: if (!hovered) _hoverGrows = true
    Timer {
        id: resting
        interval: 400
        onTriggered: if (!card.hovered) card._hoverGrows = true
    }
    // A grid parks the cards it has no item for with no height, to rebind them later.
    readonly property bool parked: height <= 0
    visible: !parked
    width: tileWidth
    implicitWidth: tileWidth
    implicitHeight: block.height + captionGap + caption.height

    onTapped: activated()
    onLongPressed: menuRequested(windowPoint(Qt.point(width / 2, height / 2)))
    onSecondaryTapped: position => menuRequested(windowPoint(position))

    Accessible.role: Accessible.Button
    Accessible.name: displayTitle
    Accessible.description: face.description
    Accessible.selectable: selecting
    Accessible.selected: selected

    // A card is drawn in the frame after it is made: it asks once, as it appears, whether
    // it greets a just-added item.
    function greet() {
        pop.stop()
        popValue = 0
        if (Services.pops.claim(card.videoId))
            pop.start()
    }
    Component.onCompleted: greet()
    onVideoIdChanged: {
        greet()
        _landed()
    }
    NumberAnimation {
        id: pop
        target: card
        property: "popValue"
        from: 0
        to: 1
        duration: 900
    }

    Item {
        id: whole
        anchors.fill: parent
        scale: CardRules.popScale(card.popValue)

        Item {
            id: block
            objectName: "thumbnailBlock"
            width: parent.width
            height: width / Math.max(0.01, card.gridAspect)
            scale: card.selected ? 0.96 : 1
            Behavior on scale {
                NumberAnimation {
                    duration: 420
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Theme.emphasisCurve
                }
            }

            // The detail page's poster flies from here.
            HeroTag {
                target: block
                tag: card.parked ? "" : "thumb-" + card.videoId
            }
            Thumbnail {
                anchors.fill: parent
                radius: Theme.rectRadius
                thumbnailUrl: card.thumbnailUrl
                url: card.url
                aspectRatio: card.aspectRatio
                metadataState: card.metadataState
                category: card.category
                source: card.source
                displayWidth: card.tileWidth
                itemKey: card.videoId
            }

            // Source, top left.
            Glass {
                objectName: "sourceBadge"
                x: card.badgeInset
                y: card.badgeInset
                width: card.badgeSize
                height: card.badgeSize
                shape: GlassShape.Circle
                Text {
                    anchors.centerIn: parent
                    text: MivoraIcons.source(card.source)
                    color: Theme.ink
                    font.family: Theme.iconFamily
                    font.pixelSize: 12
                    renderType: Text.NativeRendering
                    Accessible.ignored: true
                }
            }

            CornerBadge {
                objectName: "cornerBadge"
                x: parent.width - card.badgeInset - width
                y: card.badgeInset
                size: card.badgeSize
                kind: CardRules.topBadge(card.selected, card.selecting, card.isFavorite)
                itemKey: card.videoId
            }

            DurationBadge {
                objectName: "durationBadge"
                visible: card.durationText !== ""
                text: card.durationText
                x: parent.width - card.badgeInset - width
                y: parent.height - card.badgeInset - height
            }

            // The ring of the pop and of the selected or opened item.
            Rectangle {
                objectName: "ring"
                anchors.fill: parent
                anchors.margins: -5
                radius: 27
                color: "transparent"
                border.width: 3
                border.color: Theme.ink
                opacity: CardRules.ringOpacity(card.popValue, card.selected, card.active)
                visible: opacity > 0
            }
        }

        CardCaption {
            id: caption
            y: block.height + card.captionGap
            x: card.captionPadding
            width: parent.width - 2 * card.captionPadding
            title: card.title
            face: card.face
            hasNote: card.hasNote
            metadataState: card.metadataState
        }
    }
}
