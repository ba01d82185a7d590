import QtQuick
import QtQuick.Controls.Basic
import Mivora

// A filled text field: no border at rest, a hairline when focused.
TextField {
    id: field

    font.family: Theme.bodyMedium.family
    font.pixelSize: Theme.bodyMedium.pixelSize
    font.weight: Theme.bodyMedium.weight
    font.letterSpacing: Theme.bodyMedium.letterSpacing
    color: Theme.ink
    placeholderTextColor: Theme.tertiary
    selectionColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
    selectedTextColor: Theme.ink
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    renderType: Text.NativeRendering

    background: Rectangle {
        implicitWidth: 200
        radius: 14
        color: Theme.fill
        border.width: field.activeFocus ? 1 : 0
        border.color: Theme.fillStrong
    }
    cursorDelegate: Rectangle {
        width: 2
        color: Theme.ink
        visible: field.cursorVisible
        SequentialAnimation on opacity {
            running: field.cursorVisible
            loops: Animation.Infinite
            PropertyAction { value: 1 }
            PauseAnimation { duration: Theme.cursorBlink }
            PropertyAction { value: 0 }
            PauseAnimation { duration: Theme.cursorBlink }
        }
    }
}
