import QtQuick
import Qt5Compat.GraphicalEffects
import Mivora

// Draws, once and all but invisibly, what the overlays draw on their first appearance: the
// screens into a texture (as the blur behind a banner or menu does) and the sheet card's
// glow and rounded mask. Preparing that drawing costs a software renderer up to a tenth of
// a second, which would otherwise land in the first frames of the first entrance.
Item {
    id: warmUp
    // What the overlays blur.
    property Item target

    width: 2
    height: 2
    opacity: 0.01


    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: warmUp.target
        textureSize: Qt.size(32, 20)
    }
    RectangularGlow {
        anchors.fill: parent
        glowRadius: 2
        cornerRadius: 2
        color: "black"
    }
    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: 2
                height: 2
                radius: 1
            }
        }
        Rectangle {
            anchors.fill: parent
        }
    }
}
