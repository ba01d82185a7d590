import QtQuick
import QtQuick.Layouts
import Mivora

// The library's title with the totals under it, and the more and filter menus.
RowLayout {
    id: header

    property LibraryScreenState screen
    property Item backdrop: null

    spacing: 12

    Column {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 2
        MText {
            objectName: "libraryTitle"
            width: parent.width
            textStyle: TextStyle.DisplayMedium
            font.pixelSize: 26
            text: header.screen.title
            elide: Text.ElideRight
            maximumLineCount: 1
            informative: true
            Accessible.role: Accessible.Heading
        }
        MText {
            objectName: "libraryTotals"
            width: parent.width
            textStyle: TextStyle.BodySmall
            font.pixelSize: 12
            text: header.screen.totals
            elide: Text.ElideRight
            maximumLineCount: 1
            informative: true
        }
        // Another copy holds the library: say why nothing here will be saved.
        MText {
            visible: Services.readOnlyReason !== ""
            width: parent.width
            textStyle: TextStyle.BodySmall
            font.pixelSize: 12
            color: Theme.tertiary
            text: "Mivora: " + Services.readOnlyReason
            wrapMode: Text.WordWrap
            informative: true
        }
    }

    GlassButtonGroup {
        Layout.alignment: Qt.AlignVCenter
        backdrop: header.backdrop
        GlassIconButton {
            id: moreButton
            objectName: "moreButton"
            diameter: 44
            iconSize: 21
            pressScale: 0.94
            icon: "ellipsis"
            tooltip: qsTranslate("Mivora", "Ещё")
            onClicked: Overlays.menu(moreButton, header.screen.moreMenu(), null)
        }
        GlassIconButton {
            id: filterButton
            objectName: "filterButton"
            diameter: 44
            iconSize: 21
            pressScale: 0.94
            icon: "line.3.horizontal.decrease"
            tooltip: qsTranslate("Mivora", "Фильтр")
            active: header.screen.sourceFilter !== ""
            onClicked: Overlays.menu(filterButton, header.screen.filterMenu(), null)
        }
    }
}
