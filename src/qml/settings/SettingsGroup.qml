import QtQuick
import QtQuick.Layouts
import Mivora

// A titled card of settings rows, with hairlines between the rows and an optional note
// below the card.
ColumnLayout {
    id: group

    property string title
    property string footnote
    default property alias rows: card.data

    spacing: 0

    MText {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.bottomMargin: 8
        informative: true
        textStyle: TextStyle.LabelSmall
        font.letterSpacing: 0.6
        color: Theme.secondary
        text: group.title.toUpperCase()
        Accessible.role: Accessible.Heading
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 22
        color: Theme.isDark ? "#FF151517" : "#FFF4F4F5"
        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }
        // Hairlines between visible rows.
        Repeater {
            model: card.visibleChildren.length > 1 ? card.visibleChildren.length - 1 : 0
            delegate: Rectangle {
                required property int index
                x: 14
                width: parent.width - 28
                height: 1
                color: Theme.fillStrong
                y: card.visibleChildren[index + 1] ? card.visibleChildren[index + 1].y : 0
            }
        }
    }
    MText {
        visible: group.footnote !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 8
        informative: true
        textStyle: TextStyle.BodySmall
        font.pixelSize: 12
        wrapMode: Text.Wrap
        text: group.footnote
    }
    Item { Layout.preferredHeight: 24 }
}
