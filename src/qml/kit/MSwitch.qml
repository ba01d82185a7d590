import QtQuick
import QtQuick.Controls.Basic
import Mivora

// A switch: paper thumb on an ink track when on, on a fillStrong track when off. It has no
// text of its own: rows put their label beside it.
Switch {
    id: control

    padding: 0
    spacing: 0
    contentItem: null
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    indicator: Rectangle {
        implicitWidth: 46
        implicitHeight: 28
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.ink : Theme.fillStrong
        Behavior on color { ColorAnimation { duration: Theme.quick } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: Theme.paper
            Behavior on x {
                NumberAnimation {
                    duration: Theme.quick
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Theme.emphasisCurve
                }
            }
        }
    }
}
