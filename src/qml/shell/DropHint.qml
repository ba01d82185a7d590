import QtQuick
import Mivora

// Shown while something that can be dropped is dragged over the window.
Item {
    id: hint
    property bool shown: false

    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.exitDuration; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        color: Theme.paper
        opacity: 0.72
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.edgeInset
        radius: Theme.rectRadius
        color: "transparent"
        border.width: 2
        border.color: Theme.ink
        opacity: 0.35
    }
    Column {
        anchors.centerIn: parent
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "tray.fill"
            size: 44
        }
        MText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: TextStyle.TitleMedium
            informative: hint.shown
            text: qsTranslate("Mivora", "Отпустите, чтобы добавить в Mivora")
        }
    }
}
