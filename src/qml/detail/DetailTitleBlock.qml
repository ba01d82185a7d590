import QtQuick
import QtQuick.Layouts
import Mivora

// The item's title (a long press renames it), its meta line, the AI summary and the
// category pill.
ColumnLayout {
    id: block

    required property DetailItem item

    spacing: 8

    TextEdit {
        objectName: "detailTitle"
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: Theme.headlineMedium
        color: Theme.ink
        selectionColor: Theme.highlight
        text: block.item.displayTitle
        Accessible.role: Accessible.Heading
        Accessible.name: text
        // A long press renames; a click and a drag still select.
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onLongPressed: Services.actions.rename(block.item.videoId)
        }
    }
    MText {
        Layout.fillWidth: true
        textStyle: TextStyle.BodySmall
        color: Theme.secondary
        text: block.item.meta
        wrapMode: Text.Wrap
        informative: true
    }
    RowLayout {
        Layout.fillWidth: true
        visible: block.item.aiSummary !== ""
        spacing: 8
        Icon {
            Layout.alignment: Qt.AlignTop
            name: "sparkles"
            size: 16
            color: Theme.secondary
        }
        MText {
            Layout.fillWidth: true
            textStyle: TextStyle.BodyMedium
            color: Theme.secondary
            text: block.item.aiSummary
            wrapMode: Text.Wrap
            informative: true
        }
    }
    GlassPill {
        objectName: "categoryPill"
        Layout.topMargin: 4
        Layout.preferredHeight: 34
        Layout.maximumWidth: block.width
        icon: block.item.categoryIcon
        text: block.item.categoryTitle
        trailingIcon: "chevron.up.chevron.down"
        tooltip: qsTranslate("Mivora", "Категория")
        onClicked: Services.actions.chooseCategory([block.item.videoId])
    }
}
