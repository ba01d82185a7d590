import QtQuick
import QtQuick.Layouts
import Mivora

// Shown instead of the header while items are being selected: done, the count and the bulk
// actions.
RowLayout {
    id: header

    property LibraryScreenState screen
    property Nav nav
    property Item backdrop: null

    spacing: 12

    GlassPill {
        objectName: "selectionDone"
        Layout.preferredHeight: 44
        implicitHeight: 44
        bold: true
        shadow: true
        backdrop: header.backdrop
        text: qsTranslate("Mivora", "Готово")
        onClicked: header.nav.endSelection()
    }
    MText {
        objectName: "selectionTitle"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        textStyle: TextStyle.TitleLarge
        text: header.screen.selectionTitle
        elide: Text.ElideRight
        maximumLineCount: 1
        informative: true
    }
    GlassButtonGroup {
        Layout.alignment: Qt.AlignVCenter
        backdrop: header.backdrop
        GlassIconButton {
            objectName: "selectAll"
            diameter: 44
            iconSize: 21
            icon: "checkmark.circle"
            tooltip: qsTranslate("Mivora", "Выбрать все")
            onClicked: header.screen.toggleAllShown()
        }
        GlassIconButton {
            id: actionsButton
            objectName: "selectionActions"
            diameter: 44
            iconSize: 21
            icon: "ellipsis"
            tooltip: qsTranslate("Mivora", "Действия")
            onClicked: {
                const menu = header.screen.selectionMenu()
                if (menu)
                    Overlays.menu(actionsButton, menu, null)
            }
        }
    }
}
