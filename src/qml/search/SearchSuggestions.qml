import QtQuick
import Mivora

// What the screen offers while the query is empty: recent searches, categories and the most
// used tags, each section only when it has entries.
Column {
    id: suggestions

    property SearchScreenState screenState

    spacing: 22

    Column {
        objectName: "recentSection"
        width: parent.width
        visible: suggestions.screenState.recent.length > 0
        SectionTitle {
            width: parent.width
            title: qsTranslate("Mivora", "Недавние")
            Pressable {
                objectName: "clearRecent"
                interactive: true
                tooltip: qsTranslate("Mivora", "Очистить")
                onTapped: suggestions.screenState.clearRecent()
                MText {
                    textStyle: TextStyle.LabelLarge
                    color: Theme.secondary
                    text: qsTranslate("Mivora", "Очистить")
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: suggestions.screenState.recent
                GlassChip {
                    required property string modelData
                    icon: "clock"
                    text: modelData
                    onClicked: suggestions.screenState.query = modelData
                }
            }
        }
    }
    Column {
        objectName: "categorySection"
        width: parent.width
        visible: suggestions.screenState.categories.length > 0
        SectionTitle {
            width: parent.width
            title: qsTranslate("Mivora", "Категории")
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: suggestions.screenState.categories
                GlassChip {
                    required property var modelData
                    icon: modelData.icon
                    text: modelData.title
                    onClicked: suggestions.screenState.openCategory(modelData.key)
                }
            }
        }
    }
    Column {
        objectName: "tagSection"
        width: parent.width
        visible: suggestions.screenState.tags.length > 0
        SectionTitle {
            width: parent.width
            title: qsTranslate("Mivora", "Теги")
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: suggestions.screenState.tags
                GlassChip {
                    required property string modelData
                    text: modelData
                    onClicked: suggestions.screenState.query = modelData
                }
            }
        }
    }
}
