import QtQuick
import QtQuick.Shapes
import Mivora

// A thin ring filled clockwise from the top to `fraction`; `spinning` shows a turning arc
// instead, for work whose end is not known yet.
Item {
    id: ring

    property real fraction: 0
    property bool spinning: false
    property real size: 22
    property real lineWidth: 2.2
    property color color: Theme.ink
    // The unfilled part; on a surface of another shade than the page, a shade of `color`.
    property color trackColor: Theme.fillStrong

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        // Drawn at twice the size and filtered down for smooth edges. A multisampled layer
        // would do the same, but its first frame costs the software renderer over 100 ms,
        // right when the receive banner appears.
        layer.enabled: true
        layer.smooth: true
        layer.textureSize: Qt.size(2 * width, 2 * height)
        ShapePath {
            fillColor: "transparent"
            strokeColor: ring.trackColor
            strokeWidth: ring.lineWidth
            PathAngleArc {
                centerX: ring.size / 2
                centerY: ring.size / 2
                radiusX: (ring.size - ring.lineWidth) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: ring.color
            strokeWidth: ring.lineWidth
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.size / 2
                centerY: ring.size / 2
                radiusX: (ring.size - ring.lineWidth) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: ring.spinning ? 90 : 360 * Math.max(0, Math.min(1, ring.fraction))
                Behavior on sweepAngle {
                    enabled: !ring.spinning
                    NumberAnimation { duration: 120 }
                }
            }
        }
        RotationAnimator on rotation {
            running: ring.spinning && ring.visible
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
