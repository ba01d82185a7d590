import QtQuick
import Mivora

// A question with one action: true only through the action button.
Item {
    id: root

    property SheetPopup sheet
    property string title
    property string message
    property string action

    // A card gets the same room above its first line as a sheet header has on wide windows.
    readonly property real topInset: 8 + (root.sheet && root.sheet.card ? 16 : 0)

    implicitHeight: column.implicitHeight + topInset + 24

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.textInset
        anchors.rightMargin: Theme.textInset
        anchors.topMargin: root.topInset

        MText {
            width: parent.width
            textStyle: TextStyle.TitleLarge
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            visible: root.message.length > 0
            width: parent.width
            height: 8
        }
        MText {
            visible: root.message.length > 0
            width: parent.width
            textStyle: TextStyle.BodyMedium
            color: Theme.secondary
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 22
        }
        InkButton {
            objectName: "action"
            width: parent.width
            height: 50
            stretch: true
            text: root.action
            onClicked: root.sheet.finish(true)
        }
        Item {
            width: parent.width
            height: 10
        }
        GlassPill {
            objectName: "cancel"
            width: parent.width
            height: 50
            stretch: true
            blur: false
            text: qsTranslate("Mivora", "Отмена")
            onClicked: root.sheet.finish(false)
        }
    }
}
