import QtQuick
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
            property rect area: Qt.rect(0, 0, 0, 0)

            function place() {
                const p = glass.mapToItem(glass.backdrop, 0, 0)
                const r = Qt.rect(p.x - margin, p.y - margin, glass.width + 2 * margin,
                                  glass.height + 2 * margin)
                if (r.x !== area.x || r.y !== area.y || r.width !== area.width
                        || r.height !== area.height)
                    area = r
            }
            Component.onCompleted: place()
            // Follows the glass also when an ancestor moves or scales it.
            Connections {
                target: glass.Window.window
                function onAfterAnimating() { place() }
            }

            ShaderEffectSource {
                id: grab
                visible: false
                sourceItem: glass.backdrop
                sourceRect: blurLayer.area
                textureSize: Qt.size(Math.max(1, Math.ceil(blurLayer.area.width / blurLayer.factor)),
                                     Math.max(1, Math.ceil(blurLayer.area.height / blurLayer.factor)))
                smooth: true
            }
            // The blur in one pass at the grab's size, then cut to the shape at full size:
            // two offscreen passes a frame instead of the four of a blur effect and a mask,
            // which the software renderer pays for on every frame that changes the backdrop.
            ShaderEffect {
                id: blurPass
                visible: false
                width: grab.textureSize.width
                height: grab.textureSize.height
                property variant source: grab
                property size texel: Qt.size(1 / width, 1 / height)
                property real deviation: Theme.glassBlur / blurLayer.factor
                fragmentShader: "qrc:/Mivora/shaders/glass_blur.frag.qsb"
            }
            ShaderEffectSource {
                id: blurred
                visible: false
                sourceItem: blurPass
                smooth: true
            }
            ShaderEffect {
                anchors.fill: parent
                property variant source: blurred
                // The glass's part of the blurred area, which reaches a margin further out.
                property rect uvRect: Qt.rect(blurLayer.margin / blurLayer.area.width,
                                              blurLayer.margin / blurLayer.area.height,
                                              glass.width / blurLayer.area.width,
                                              glass.height / blurLayer.area.height)
                property size boxSize: Qt.size(width, height)
                property real radius: glass.radius
                fragmentShader: "qrc:/Mivora/shaders/rounded_image.frag.qsb"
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
