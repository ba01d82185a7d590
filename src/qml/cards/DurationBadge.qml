import QtQuick
import Mivora

// A duration ("12:04") on a small glass capsule; `compact` for list rows.
Glass {
    id: badge

    property string text
    property bool compact: false

    readonly property real insetX: compact ? 5 : 7
    readonly property real insetY: compact ? 2 : 3.5

    shape: GlassShape.Capsule
    implicitWidth: label.implicitWidth + 2 * insetX
    implicitHeight: label.implicitHeight + 2 * insetY
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    // Qt 6.4 cannot switch on the font's tabular figures; Inter's figures are close to even.
    MText {
        id: label
        objectName: "durationText"
        anchors.centerIn: parent
        textStyle: TextStyle.LabelSmall
        textFormat: Text.PlainText
        font.pixelSize: badge.compact ? 10 : 11
        text: badge.text
        Accessible.ignored: true
    }
}
