import QtQuick
import QtQuick.Layouts
import Mivora

// Sheet content for an action whose screen is not built yet.
ColumnLayout {
    id: root
    property var sheet
    property string title
    property string text

    spacing: 0
    SheetHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        title: root.title
        trailingText: qsTranslate("Mivora", "Готово")
        trailingEnabled: true
        onTrailingClicked: root.sheet.finish(null)
    }
    MText {
        Layout.fillWidth: true
        Layout.margins: 24
        visible: text !== ""
        textStyle: "bodyMedium"
        wrapMode: Text.WrapAnywhere
        horizontalAlignment: Text.AlignHCenter
        text: root.text
    }
    Item { Layout.preferredHeight: 24 }
}
