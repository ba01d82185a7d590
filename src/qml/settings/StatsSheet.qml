import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// The library in numbers when the sheet opened: tiles, then bars by source and category.
Item {
    id: root

    property SheetPopup sheet
    readonly property string title: qsTranslate("Mivora", "Статистика")

    implicitHeight: header.implicitHeight + column.implicitHeight + 8 + 28

    StatsModel { id: stats }

    SheetHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        title: root.title
        trailingText: qsTranslate("Mivora", "Готово")
        onTrailingClicked: root.sheet.finish(undefined)
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 8 + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: MScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                StatTile { objectName: "tileTotal"; number: String(stats.total); caption: qsTranslate("Mivora", "всего") }
                StatTile { objectName: "tileWeek"; number: String(stats.week); caption: qsTranslate("Mivora", "за неделю") }
                StatTile { objectName: "tileWatched"; number: stats.watched; caption: qsTranslate("Mivora", "просмотрено") }
            }
            MText {
                visible: stats.sources.length > 0
                Layout.topMargin: 22
                Layout.bottomMargin: 6
                informative: true
                textStyle: TextStyle.TitleSmall
                text: qsTranslate("Mivora", "Откуда")
            }
            Repeater {
                model: stats.sources
                delegate: StatBar {
                    required property var modelData
                    Layout.fillWidth: true
                    label: modelData.label
                    icon: modelData.icon
                    count: modelData.count
                    ratio: modelData.ratio
                }
            }
            MText {
                visible: stats.categories.length > 0
                Layout.topMargin: 18
                Layout.bottomMargin: 6
                informative: true
                textStyle: TextStyle.TitleSmall
                text: qsTranslate("Mivora", "Категории")
            }
            Repeater {
                model: stats.categories
                delegate: StatBar {
                    required property var modelData
                    Layout.fillWidth: true
                    label: modelData.label
                    icon: modelData.icon
                    count: modelData.count
                    ratio: modelData.ratio
                }
            }
        }
    }

    component StatTile: Rectangle {
        id: tile
        property string number
        property string caption
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 28
        radius: 14
        color: Theme.fill
        Accessible.role: Accessible.StaticText
        Accessible.name: number + " " + caption
        Column {
            id: tileColumn
            x: 14
            y: 14
            width: parent.width - 28
            MText {
                width: parent.width
                textStyle: TextStyle.HeadlineMedium
                text: tile.number
                elide: Text.ElideRight
            }
            MText {
                width: parent.width
                textStyle: TextStyle.BodySmall
                text: tile.caption
                elide: Text.ElideRight
            }
        }
    }

    component StatBar: Item {
        id: bar
        property string label
        property string icon
        property int count
        property real ratio
        implicitHeight: 30
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + count
        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 5
            anchors.bottomMargin: 5
            spacing: 0
            Icon {
                visible: bar.icon !== ""
                Layout.rightMargin: 8
                name: bar.icon
                size: 15
            }
            MText {
                Layout.preferredWidth: 150
                text: bar.label
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Item {
                id: track
                Layout.fillWidth: true
                Layout.preferredHeight: 10
                Rectangle {
                    height: 10
                    radius: 5
                    color: Theme.ink
                    width: 0
                    Component.onCompleted: width = Qt.binding(() => track.width * bar.ratio)
                    Behavior on width { NumberAnimation { duration: 420; easing.type: Easing.OutCubic } }
                }
            }
            MText {
                Layout.leftMargin: 8
                Layout.preferredWidth: 30
                horizontalAlignment: Text.AlignRight
                textStyle: TextStyle.BodySmall
                text: String(bar.count)
            }
        }
    }
}
