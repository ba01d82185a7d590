import QtQuick
import QtQuick.Layouts
import Mivora

// The item's tags (a tap opens search-or-remove), a chip that adds typed tags, and the
// suggested tags it does not have yet.
ColumnLayout {
    id: section

    required property DetailItem item
    property ActionSheets sheets

    spacing: 0

    SectionTitle {
        Layout.fillWidth: true
        title: qsTranslate("Mivora", "Теги")
    }
    Flow {
        objectName: "tagChips"
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: section.item.tags
            delegate: GlassChip {
                id: chip
                required property string modelData
                text: "#" + modelData
                Accessible.checkable: false
                onClicked: {
                    const menu = section.item.tagMenu(modelData)
                    if (menu)
                        Overlays.menu(chip, menu, null)
                }
            }
        }
        GlassChip {
            objectName: "addTag"
            icon: "plus"
            text: qsTranslate("Mivora", "Тег")
            Accessible.checkable: false
            onClicked: Overlays.askText(section, qsTranslate("Mivora", "Новый тег"),
                                        qsTranslate("Mivora", "например, свет"), "", answer => {
                if (answer !== null)
                    section.item.addTags(answer)
            })
        }
    }
    MText {
        Layout.topMargin: 14
        visible: section.item.suggestions.length > 0
        textStyle: TextStyle.LabelMedium
        color: Theme.secondary
        text: qsTranslate("Mivora", "Предложено")
        informative: true
    }
    Flow {
        objectName: "suggestedTags"
        Layout.fillWidth: true
        Layout.topMargin: 8
        visible: section.item.suggestions.length > 0
        spacing: 8
        Repeater {
            model: section.item.suggestions
            delegate: Pressable {
                id: suggestion
                required property string modelData
                interactive: true
                implicitHeight: 34
                implicitWidth: suggestionRow.implicitWidth + 28
                Accessible.name: qsTranslate("Mivora", "Добавить тег %1").arg("#" + modelData)
                onTapped: section.item.addSuggested(modelData)
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.fillStrong
                }
                Row {
                    id: suggestionRow
                    anchors.centerIn: parent
                    spacing: 4
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "plus"
                        size: 15
                        color: Theme.secondary
                    }
                    MText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: TextStyle.LabelMedium
                        font.pixelSize: 14
                        color: Theme.secondary
                        text: "#" + suggestion.modelData
                    }
                }
            }
        }
    }
}
