import QtQuick
import Mivora

// The row of category chips: all, the shown categories, then the chip that arranges them.
ListView {
    id: bar

    property LibraryScreenState screen

    signal chipMenuRequested(string key, Item chip, var at)

    orientation: ListView.Horizontal
    height: 44
    spacing: 8
    leftMargin: 16
    rightMargin: 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: screen.chips
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTranslate("Mivora", "Категории")

    delegate: GlassChip {
        id: chip
        required property int index
        required property var model
        readonly property bool arrange: model.kind == CategoryChips.Arrange
        readonly property bool category: model.kind == CategoryChips.Category

        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        implicitHeight: 36
        height: 36
        // The arranging chip shows only its glyph; its label is for screen readers.
        text: arrange ? "" : model.label
        icon: model.icon
        tooltip: model.label
        Accessible.name: model.label
        selected: model.active
        count: arrange ? -1 : model.count
        onClicked: bar.screen.activateChip(index)
        onLongPressed: if (category) bar.chipMenuRequested(model.key, chip, null)
        onSecondaryClicked: position => {
            if (category)
                bar.chipMenuRequested(model.key, chip, chip.windowPoint(position))
        }
    }
}
