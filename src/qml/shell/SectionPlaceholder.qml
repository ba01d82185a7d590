import QtQuick
import QtQuick.Layouts
import Mivora

// A section whose screen is not built yet: its title and a quiet line under it.
Item {
    id: root
    property string title
    property string subtitle
    property string icon

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, root.width - 64)
        spacing: 10
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 40
            color: Theme.tertiary
            visible: root.icon !== ""
        }
        MText {
            Layout.alignment: Qt.AlignHCenter
            textStyle: TextStyle.TitleLarge
            text: root.title
        }
        MText {
            Layout.fillWidth: true
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: TextStyle.BodySmall
            text: root.subtitle
        }
    }
}
