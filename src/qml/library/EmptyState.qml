import QtQuick
import QtQuick.Layouts
import Mivora

// What a collection shows when it has nothing to show: the floating mark, a title, a text
// and the actions that get the user going.
Item {
    id: empty

    property string title
    property string text
    default property alias actions: actionRow.data

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(420, empty.width) - 2 * padding
        readonly property real padding: 32
        spacing: 0

        Item {
            width: parent.width
            height: 84
            MivoraMark {
                id: mark
                size: 84
                anchors.horizontalCenter: parent.horizontalCenter
                SequentialAnimation on y {
                    loops: Animation.Infinite
                    running: empty.visible
                    NumberAnimation { from: -4; to: 4; duration: 2400; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 4; to: -4; duration: 2400; easing.type: Easing.InOutSine }
                }
            }
        }
        Item { width: 1; height: 18 }
        MText {
            width: parent.width
            textStyle: TextStyle.HeadlineMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: empty.title
            informative: true
        }
        Item { width: 1; height: 8 }
        MText {
            width: parent.width
            textStyle: TextStyle.BodyLarge
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: empty.text
            informative: true
        }
        Item { width: 1; height: actionRow.children.length > 0 ? 22 : 0 }
        Flow {
            id: actionRow
            // Centred: a Flow lays out from the left, so it is only as wide as its content.
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, childrenRect.width)
            spacing: 10
        }
    }
}
