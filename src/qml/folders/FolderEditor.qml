import QtQuick
import QtQuick.Controls.Basic
import Mivora

// Creates a folder or changes one: name, symbol and the rules that collect items by
// themselves. "Готово" saves (a blank name keeps the sheet open); "Отмена" only closes.
Item {
    id: root

    property SheetPopup sheet
    // The folder to change; "" for a new folder.
    property string folderId
    readonly property string title: editor.title

    implicitHeight: header.implicitHeight + form.implicitHeight + 40

    FolderEditorState {
        id: editor
        folderId: root.folderId
    }

    function save() {
        if (editor.save())
            root.sheet.finish(undefined)
        else
            nameField.forceActiveFocus()
    }

    Connections {
        target: root.sheet
        function onOpened() {
            if (editor.isNew)
                nameField.forceActiveFocus()
        }
    }

    SheetHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        title: editor.title
        leadingText: qsTranslate("Mivora", "Отмена")
        trailingText: qsTranslate("Mivora", "Готово")
        onLeadingClicked: root.sheet.finish(undefined)
        onTrailingClicked: root.save()
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: MScrollBar {}

        Column {
            id: form
            x: Theme.edgeInset
            width: scroller.width - 2 * x
            spacing: 0

            MTextField {
                id: nameField
                objectName: "folderName"
                width: parent.width
                text: editor.name
                placeholderText: qsTranslate("Mivora", "Название")
                Accessible.name: placeholderText
                onTextEdited: editor.name = text
                onAccepted: root.save()
            }
            Item { width: 1; height: 22 }
            SectionTitle { width: parent.width; title: qsTranslate("Mivora", "Значок") }
            Flow {
                objectName: "symbols"
                width: parent.width
                spacing: 10
                Repeater {
                    model: editor.symbols
                    delegate: Pressable {
                        id: symbolButton
                        required property string modelData
                        readonly property bool chosen: editor.symbol === modelData
                        objectName: "symbol:" + modelData
                        interactive: true
                        width: 44
                        height: 44
                        Accessible.name: modelData
                        Accessible.role: Accessible.RadioButton
                        Accessible.checkable: true
                        Accessible.checked: chosen
                        onTapped: editor.symbol = modelData
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: symbolButton.chosen ? Theme.ink : Theme.fill
                            Behavior on color { ColorAnimation { duration: Theme.quick } }
                            Icon {
                                anchors.centerIn: parent
                                name: symbolButton.modelData
                                size: 20
                                color: symbolButton.chosen ? Theme.paper : Theme.ink
                                Behavior on color { ColorAnimation { duration: Theme.quick } }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
            MText {
                width: parent.width
                textStyle: TextStyle.TitleSmall
                text: qsTranslate("Mivora", "Собирать сюда сами")
                informative: true
                Accessible.role: Accessible.Heading
            }
            Item { width: 1; height: 4 }
            MText {
                width: parent.width
                textStyle: TextStyle.BodySmall
                color: Theme.secondary
                wrapMode: Text.WordWrap
                text: qsTranslate("Mivora", "Новые видео со словами или из категорий ниже попадут в папку сами.")
                informative: true
            }
            Item { width: 1; height: 12 }
            MTextField {
                objectName: "folderWords"
                width: parent.width
                text: editor.words
                placeholderText: qsTranslate("Mivora", "Слова через запятую: переход, glitch")
                Accessible.name: placeholderText
                onTextEdited: editor.words = text
                onAccepted: root.save()
            }
            Item { width: 1; height: 14 }
            Flow {
                objectName: "ruleCategories"
                width: parent.width
                spacing: 8
                Repeater {
                    model: editor.chips
                    delegate: GlassChip {
                        required property var modelData
                        objectName: "rule:" + modelData.key
                        text: modelData.title
                        icon: modelData.icon
                        selected: editor.categories.indexOf(modelData.key) >= 0
                        onClicked: editor.toggleCategory(modelData.key)
                    }
                }
            }
        }
    }
}
