import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// The wide layout's left panel: every section, the categories and the user's folders.
Rectangle {
    id: sidebar
    signal addRequested()
    signal settingsRequested()

    objectName: "sidebar"
    implicitWidth: 264
    radius: Theme.rectRadius
    color: Theme.canvas

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.topMargin: 4
            Layout.bottomMargin: 6
            spacing: 10
            MivoraMark { size: 30 }
            MText {
                Layout.fillWidth: true
                textStyle: TextStyle.TitleLarge
                text: "Mivora"
            }
            GlassIconButton {
                diameter: 34
                icon: "plus"
                tooltip: qsTranslate("Mivora", "Добавить видео")
                onClicked: sidebar.addRequested()
            }
        }

        ListView {
            id: entries
            objectName: "sidebarEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: MScrollBar {}
            model: SidebarModel {}
            delegate: Loader {
                id: row
                required property int index
                required property int kind
                required property string title
                required property string icon
                required property int count
                required property bool highlighted
                required property string key
                width: ListView.view.width
                // `==`: Qt 6.4's compiled bindings never find an int strictly equal to an enum
                // value.
                sourceComponent: kind == SidebarModel.Section ? section : entry
                Component {
                    id: section
                    MText {
                        topPadding: 14
                        bottomPadding: 4
                        leftPadding: Theme.rowInset
                        textStyle: TextStyle.LabelMedium
                        color: Theme.secondary
                        elide: Text.ElideRight
                        text: row.title
                    }
                }
                Component {
                    id: entry
                    SidebarEntry {
                        objectName: "sidebar:" + row.key
                        title: row.title
                        icon: row.icon
                        count: row.count
                        highlighted: row.highlighted
                        onTapped: entries.model.activate(row.index)
                    }
                }
            }
        }

        // Sets the pinned entry apart from the list scrolling above it.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.rowInset
            Layout.rightMargin: Theme.rowInset
            implicitHeight: Theme.hairline
            color: Theme.fillStrong
            visible: !entries.atYEnd || !entries.atYBeginning
        }
        SidebarEntry {
            Layout.fillWidth: true
            objectName: "sidebar:settings"
            title: qsTranslate("Mivora", "Настройки")
            icon: "gearshape"
            onTapped: sidebar.settingsRequested()
        }
    }
}
