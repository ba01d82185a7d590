import QtQuick
import QtQuick.Layouts
import Mivora

// Every folder as a chip with its count, chosen when the item is in it; a tap puts the item
// in or takes it out. The last chip makes a new folder with the item in it.
ColumnLayout {
    id: section

    required property DetailItem item

    spacing: 0

    SectionTitle {
        Layout.fillWidth: true
        title: qsTranslate("Mivora", "Папки")
    }
    Flow {
        objectName: "folderChips"
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: section.item.folders
            delegate: GlassChip {
                required property var modelData
                text: modelData.name
                icon: modelData.icon
                count: modelData.count
                selected: modelData.selected
                onClicked: section.item.toggleFolder(modelData.id)
            }
        }
        GlassChip {
            objectName: "newFolder"
            icon: "plus"
            text: qsTranslate("Mivora", "Новая папка")
            Accessible.checkable: false
            onClicked: Overlays.askText(section, qsTranslate("Mivora", "Новая папка"),
                                        qsTranslate("Mivora", "Название"), "", answer => {
                if (answer !== null)
                    section.item.createFolder(answer)
            })
        }
    }
}
