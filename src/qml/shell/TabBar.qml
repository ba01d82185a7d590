import QtQuick
import QtQuick.Layouts
import Mivora

// The narrow layout's floating tab bar: library and folders, and a round search button.
RowLayout {
    id: tabBar
    required property Nav nav
    property Item backdrop

    objectName: "tabBar"
    spacing: Theme.gap

    Glass {
        id: capsule
        Layout.fillWidth: true
        Layout.preferredHeight: 62
        shape: GlassShape.Capsule
        blur: true
        shadow: true
        backdrop: tabBar.backdrop

        readonly property int active: tabBar.nav.tab === AppTab.Library ? 0
                                      : tabBar.nav.tab === AppTab.Folders ? 1 : -1

        // The active tab's capsule slides between the tabs.
        Rectangle {
            x: 4 + Math.max(0, capsule.active) * (capsule.width - 8) / 2
            y: 4
            width: (capsule.width - 8) / 2
            height: capsule.height - 8
            radius: 30
            color: Theme.highlight
            visible: capsule.active >= 0
            Behavior on x {
                NumberAnimation { duration: Theme.quick; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.emphasisCurve }
            }
        }
        Row {
            anchors.fill: parent
            anchors.margins: 4
            Repeater {
                model: [
                    { tab: AppTab.Library, key: "library", icon: "tray.fill", title: qsTranslate("Mivora", "Библиотека") },
                    { tab: AppTab.Folders, key: "folders", icon: "folder.fill", title: qsTranslate("Mivora", "Папки") }
                ]
                delegate: Pressable {
                    required property var modelData
                    objectName: "tab:" + modelData.key
                    width: (capsule.width - 8) / 2
                    height: capsule.height - 8
                    interactive: true
                    pressScale: 0.95
                    Accessible.name: modelData.title
                    onTapped: tabBar.nav.pressTab(modelData.tab)
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: modelData.icon
                            size: 22
                        }
                        MText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            textStyle: TextStyle.LabelSmall
                            font.pixelSize: 10
                            text: modelData.title
                        }
                    }
                }
            }
        }
    }

    GlassIconButton {
        objectName: "tab:search"
        diameter: 62
        iconSize: 24
        icon: "magnifyingglass"
        tooltip: qsTranslate("Mivora", "Поиск")
        blur: true
        backdrop: tabBar.backdrop
        shadow: true
        active: tabBar.nav.tab === AppTab.Search
        onClicked: tabBar.nav.go(AppTab.Search)
    }
}
