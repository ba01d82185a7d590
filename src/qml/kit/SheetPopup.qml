import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Mivora

// The host of one sheet: a centred card on wide windows, a bottom sheet on narrow ones.
// Its content gets this popup as `sheet` and closes it with `sheet.finish(value)`;
// any other way of closing leaves the result undefined.
Popup {
    id: sheet

    // The screen that asked; when it is gone by the time the sheet closes, nobody is told.
    property Item context
    property bool hadContext: false
    property var done: null
    property bool expand: false
    property var result: undefined
    property bool finished: false
    // The content, created by Overlays.sheet inside `frame`.
    property Item body: null
    readonly property alias frame: area

    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    readonly property bool card: Geometry.sheetIsCard(windowWidth)
    readonly property real maxHeight: card ? Geometry.cardMaxHeight(windowHeight)
                                           : Geometry.bottomSheetMaxHeight(windowHeight, expand)
    readonly property real radius: 30
    // Room above a bottom sheet's content, which keeps it clear of the rounded corners (a
    // card's header brings its own).
    readonly property real headSpace: card ? 0 : 18
    // 1 while the bottom sheet is below the window's edge, 0 when it is up.
    property real slide: 0

    function finish(value) {
        result = value
        close()
    }

    // True while another sheet lies over this one. The sheet on top blocks the window by
    // itself; a modal sheet below would also take the wheel meant for the one on top.
    property bool covered: false

    modal: !covered
    dim: !covered
    focus: true
    closePolicy: covered ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    width: card ? Geometry.cardMaxWidthFor(windowWidth) : windowWidth
    height: Math.min((body ? body.implicitHeight : 0) + headSpace, maxHeight)
    x: card ? Math.round((windowWidth - width) / 2) : 0
    y: card ? Math.round((windowHeight - height) / 2)
            : windowHeight - height + Math.round(slide * height)

    Overlay.modal: Rectangle {
        color: "#47000000" // black at 28 %
        opacity: sheet.card ? 1 : 1 - sheet.slide
    }

    enter: sheet.card ? cardEnter : sheetEnter
    exit: sheet.card ? cardExit : sheetExit

    // Ease-out fade while the card grows from 94 % with the app's emphasis curve.
    property Transition cardEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.quick; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Theme.quick; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
    }
    property Transition cardExit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Theme.exitDuration; easing.type: Easing.InCubic }
    }
    property Transition sheetEnter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: Theme.sheetEnterDuration; easing.type: Easing.OutCubic }
    }
    property Transition sheetExit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: Theme.sheetExitDuration; easing.type: Easing.InCubic }
    }

    background: Item {
        RectangularGlow {
            // The card floats high above the page: a wide, dark shadow.
            visible: sheet.card
            anchors.fill: shape
            anchors.topMargin: 12
            glowRadius: 30
            spread: 0.05
            cornerRadius: sheet.radius + glowRadius
            color: "#8A000000" // black at 54 %
        }
        Rectangle {
            id: shape
            anchors.fill: parent
            // Only the top corners of a bottom sheet are rounded: it runs on past the edge.
            anchors.bottomMargin: sheet.card ? 0 : -sheet.radius
            radius: sheet.radius
            color: Theme.paper
            border.width: Theme.hairline
            border.color: Theme.fillStrong
        }
    }

    contentItem: Item {
        id: frame
        clip: true
        // Named by its content's title, for screen readers (a Popup itself cannot carry it).
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.body && sheet.body.title !== undefined ? sheet.body.title : ""
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: frame.width
                height: frame.height + (sheet.card ? 0 : sheet.radius)
                radius: sheet.radius
            }
        }

        Item {
            id: area
            anchors.fill: parent
            anchors.topMargin: sheet.headSpace
        }
    }

    onClosed: {
        if (!finished) {
            finished = true
            if (done && (!hadContext || context))
                done(result)
        }
        destroy()
    }
}
