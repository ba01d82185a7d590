import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The app's tooltip: label medium in paper on an ink box.
ToolTip {
    id: tip
    delay: Theme.tooltipDelay
    // Shown and hidden by hover alone: a policy that closes on a press would have the
    // overlay take that press, and the control under the pointer would never get it.
    closePolicy: Popup.NoAutoClose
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
