import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The app's tooltip: label medium in paper on an ink box.
ToolTip {
    id: tip
    delay: Theme.tooltipDelay
    padding: 8
    leftPadding: 10
    rightPadding: 10
    contentItem: MText {
        textStyle: TextStyle.LabelMedium
        color: Theme.paper
        text: tip.text
    }
    background: Rectangle {
        color: Theme.ink
        radius: 10
    }
}
