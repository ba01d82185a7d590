import QtQuick
import QtQuick.Controls.Basic
import Mivora

// The capsule search field: the search icon, the query and, while it holds text, a clear
// button. The query lives in the screen's state; the field shows and edits it.
Rectangle {
    id: box

    property SearchScreenState screenState
    readonly property alias input: textInput

    signal submitted()

    implicitHeight: 46
    radius: height / 2
    color: Theme.fill
    border.width: textInput.activeFocus ? Theme.hairline : 0
    border.color: Theme.fillStrong

    Icon {
        id: glassIcon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 19
        color: Theme.secondary
    }
    TextField {
        id: textInput
        objectName: "searchField"
        anchors.left: glassIcon.right
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 0 : 16
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 8
        rightPadding: 4
        topPadding: 10
        bottomPadding: 10
        font.family: Theme.bodyMedium.family
        font.pixelSize: 16
        font.weight: Theme.bodyMedium.weight
        color: Theme.ink
        placeholderText: qsTranslate("Mivora", "Название, автор, заметка, #тег")
        placeholderTextColor: Theme.tertiary
        selectionColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
        selectedTextColor: Theme.ink
        renderType: Text.NativeRendering
        inputMethodHints: Qt.ImhNoPredictiveText
        EnterKey.type: Qt.EnterKeySearch
        background: null
        text: box.screenState ? box.screenState.query : ""
        onTextEdited: box.screenState.query = text
        onAccepted: box.submitted()
        Accessible.role: Accessible.EditableText
        Accessible.name: placeholderText
        Accessible.searchEdit: true
    }
    Pressable {
        id: clear
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        visible: textInput.text !== ""
        interactive: true
        tooltip: qsTranslate("Mivora", "Очистить")
        onTapped: {
            box.screenState.query = ""
            textInput.forceActiveFocus()
        }
        Icon {
            anchors.centerIn: parent
            name: "xmark"
            size: 17
            color: Theme.secondary
        }
    }
}
