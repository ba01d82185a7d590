import QtQuick
import Mivora

// A section's title with an optional trailing action on the right, and 10 below.
Item {
    id: section
    property string title
    default property alias trailing: slot.data

    implicitWidth: label.implicitWidth + slot.childrenRect.width
    implicitHeight: Math.max(label.implicitHeight, slot.childrenRect.height) + 10

    MText {
        id: label
        anchors.left: parent.left
        anchors.right: slot.left
        anchors.verticalCenter: slot.verticalCenter
        textStyle: TextStyle.TitleMedium
        font.weight: Font.Bold
        text: section.title
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: childrenRect.width
    }
}
