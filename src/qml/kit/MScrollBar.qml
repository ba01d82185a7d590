import QtQuick
import QtQuick.Controls.Basic
import Mivora

// A thin scroll bar: an ink thumb at 25 %, shown while scrolling or hovered.
ScrollBar {
    id: bar
    padding: 2
    contentItem: Rectangle {
        implicitWidth: 5
        implicitHeight: 5
        radius: 8
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.25)
        opacity: bar.policy === ScrollBar.AlwaysOn || (bar.active && bar.size < 1) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    }
    background: null
}
