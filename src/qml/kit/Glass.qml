import QtQuick
import Qt5Compat.GraphicalEffects
import Mivora

// A translucent surface: the blurred backdrop under a tint, a hairline rim, and a soft
// shadow that falls only outside the shape. Content goes inside, inset by `padding`.
// `backdrop` is the item that lies behind the glass (never an ancestor of it); without one
// nothing can be blurred and the glass takes the strong tint.
Item {
    id: glass

    property string shape: GlassShape.Capsule // "capsule", "circle" or "rect"
    property bool blur: false
    property bool emphasised: false
    property bool shadow: false
    property real padding: 0
    // A colour to tint with instead of the theme's glass; undefined for none.
    property var tint: undefined
    property Item backdrop: null
    default property alias content: inner.data

    // `==`, not `===`: in Qt 6.4's compiled bindings an int is never strictly equal to an
    // enum value.
    readonly property real radius: shape == GlassShape.Rect ? Theme.rectRadius : Math.min(width, height) / 2
    readonly property bool blurring: blur && backdrop !== null && !contains(backdrop, glass)
    readonly property color tintColor: tint !== undefined ? tint
                                       : (emphasised || !blurring ? Theme.glassStrong : Theme.glass)

    implicitWidth: 2 * padding + widest(inner.children, "implicitWidth")
    implicitHeight: 2 * padding + widest(inner.children, "implicitHeight")

    function widest(items, key) {
        let most = 0
        for (let i = 0; i < items.length; ++i)
            most = Math.max(most, items[i][key])
        return most
    }
    // True when `outer` is `item` or one of its ancestors (blurring it would feed back).
    function contains(outer, item) {
        for (let p = item; p; p = p.parent) {
            if (p === outer)
                return true
        }
        return false
    }

    // Shadow: drawn black from a shared image made once per shape, so moving or animating
    // the glass re-blurs nothing; the palette's shadow alpha is its opacity.
    // Made only for glass that casts one: badges on every card of a grid do not.
    Loader {
        active: glass.shadow
        sourceComponent: GlassShadow {
            objectName: "shadow"
            shapeWidth: glass.width
            shapeHeight: glass.height
            radius: glass.radius
            blur: Theme.shadowBlur
            offset: Theme.shadowOffset
            opacity: Theme.shadow.a
        }
    }

    // Blur: the backdrop under the glass, grabbed at a quarter of the size (the blur looks
    // the same and costs a sixteenth), with a margin so the edges blur against real pixels.
    Loader {
        anchors.fill: parent
        active: glass.blurring
        sourceComponent: Item {
            id: blurLayer
            readonly property real margin: 2 * Theme.glassBlur
            readonly property real factor: 4
            readonly property rect area: follower.area

            // Follows the glass also when an ancestor moves or scales it, without script
            // work in every frame.
            BackdropArea {
                id: follower
                target: glass
                backdrop: glass.backdrop
                margin: blurLayer.margin
            }

            Item {
                id: blurred
                anchors.fill: parent
                visible: false
                ShaderEffectSource {
                    id: grab
                    visible: false
                    sourceItem: glass.backdrop
                    sourceRect: blurLayer.area
                    textureSize: Qt.size(Math.max(1, Math.ceil(blurLayer.area.width / blurLayer.factor)),
                                         Math.max(1, Math.ceil(blurLayer.area.height / blurLayer.factor)))
                    smooth: true
                }
                GaussianBlur {
                    x: -blurLayer.margin
                    y: -blurLayer.margin
                    width: grab.textureSize.width
                    height: grab.textureSize.height
                    scale: blurLayer.factor
                    transformOrigin: Item.TopLeft
                    source: grab
                    deviation: Theme.glassBlur / blurLayer.factor
                    radius: Math.ceil(2 * deviation)
                    samples: 2 * radius + 1
                }
            }
            Rectangle {
                id: blurMask
                anchors.fill: parent
                radius: glass.radius
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: blurred
                maskSource: blurMask
            }
        }
    }

    Rectangle {
        objectName: "glassTint"
        anchors.fill: parent
        radius: glass.radius
        color: glass.tintColor
        border.width: Theme.rimWidth
        border.color: Theme.rim
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: glass.padding
    }
}
