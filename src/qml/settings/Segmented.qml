import QtQuick
import Mivora

// A choice among a few labelled values; the selected one is an ink capsule that slides.
Rectangle {
    id: control

    // [{value, label}]
    property var choices: []
    property string value
    property string accessibleName

    signal picked(string value)

    readonly property int selected: {
        for (let i = 0; i < choices.length; ++i)
            if (choices[i].value === value)
                return i
        return -1
    }

    implicitHeight: 34
    implicitWidth: segments.implicitWidth + 6
    radius: 12
    color: Theme.fill
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    // Bumped whenever the segments are made anew (new labels after a language change), so
    // the capsule finds the new segment under it.
    property int _segmentsMade: 0

    Rectangle {
        objectName: "selection"
        readonly property Item target: control._segmentsMade >= 0 && control.selected >= 0
                                       ? segmentRepeater.itemAt(control.selected) : null
        visible: target !== null
        x: 3 + (target ? target.x : 0)
        y: 3
        width: target ? target.width : 0
        height: control.height - 6
        radius: 9
        color: Theme.ink
        Behavior on x { NumberAnimation { duration: Theme.quick; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve } }
        Behavior on width { NumberAnimation { duration: Theme.quick } }
    }
    Row {
        id: segments
        x: 3
        y: 3
        height: control.height - 6
        Repeater {
            id: segmentRepeater
            model: control.choices
            onItemAdded: control._segmentsMade++
            onItemRemoved: control._segmentsMade++
            delegate: Pressable {
                required property var modelData
                required property int index
                objectName: "segment:" + modelData.value
                interactive: true
                pressScale: 0.96
                hoverScale: 1
                width: label.implicitWidth + 20
                height: segments.height
                tooltip: modelData.label
                Accessible.role: Accessible.PageTab
                Accessible.checkable: true
                Accessible.checked: index === control.selected
                onTapped: control.picked(modelData.value)
                MText {
                    id: label
                    anchors.centerIn: parent
                    textStyle: TextStyle.LabelMedium
                    color: index === control.selected ? Theme.paper : Theme.ink
                    text: modelData.label
                    Behavior on color { ColorAnimation { duration: Theme.quick } }
                }
            }
        }
    }
}
