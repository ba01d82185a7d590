import QtQuick
import Mivora

// One line of text: "Отмена" closes with null, "Готово" and Enter with the trimmed text.
FocusScope {
    id: root

    property SheetPopup sheet
    property string title
    property string hint
    property string initial

    implicitHeight: column.implicitHeight + 20

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.edgeInset
        spacing: 14

        SheetHeader {
            objectName: "header"
            width: parent.width
            title: root.title
            leadingText: qsTranslate("Mivora", "Отмена")
            trailingText: qsTranslate("Mivora", "Готово")
            trailingEnabled: true
            onLeadingClicked: root.sheet.finish(null)
            onTrailingClicked: root.sheet.finish(field.text.trim())
        }

        MTextField {
            id: field
            width: parent.width
            text: root.initial
            placeholderText: root.hint
            focus: true
            onAccepted: root.sheet.finish(text.trim())
        }
    }

    Connections {
        target: root.sheet
        function onOpened() { field.forceActiveFocus() }
    }
}
