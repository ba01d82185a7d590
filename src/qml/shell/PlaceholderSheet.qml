import QtQuick
import QtQuick.Layouts
import Mivora

// Sheet content for an action whose screen is not built yet: its title, its icon and the
// text it was opened with.
ColumnLayout {
    id: root
    property SheetPopup sheet
    property string title
    property string icon
    property string text

    spacing: 0
    SheetHeader {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.edgeInset
        Layout.rightMargin: Theme.edgeInset
        title: root.title
        trailingText: qsTranslate("Mivora", "Готово")
        trailingEnabled: true
        onTrailingClicked: root.sheet.finish(null)
    }
    Icon {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 20
        name: root.icon
        size: 40
        color: Theme.tertiary
    }
    MText {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.textInset
        Layout.rightMargin: Theme.textInset
        Layout.topMargin: 12
        visible: text !== ""
        textStyle: TextStyle.BodySmall
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 6
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        text: root.text
    }
    Item { Layout.preferredHeight: 28 }
}
