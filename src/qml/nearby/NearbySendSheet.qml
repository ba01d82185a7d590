import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivora

// Finds the devices nearby and sends the given items and picked files to the one tapped.
// Each row keeps its own state; closing the sheet leaves running sends to finish.
Item {
    id: root

    property SheetPopup sheet
    property var ids: []
    readonly property string title: qsTranslate("Mivora", "Отправить на устройство")
    readonly property alias model: devices

    implicitHeight: header.implicitHeight + column.implicitHeight + 28

    NearbySendModel {
        id: devices
        ids: root.ids
        onFilesWanted: fileDialog.open()
        onDelivered: notice => {
            if (root.sheet)
                root.sheet.finish(undefined)
            Notice.show(notice, "antenna.radiowaves.left.and.right")
        }
    }

    FileDialog {
        id: fileDialog
        title: qsTranslate("Mivora", "Добавить файлы")
        fileMode: FileDialog.OpenFiles
        onAccepted: devices.addFiles(selectedFiles)
    }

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
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: MScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.edgeInset
            width: scroller.width - 2 * Theme.edgeInset
            spacing: 10

            Radar {
                objectName: "radar"
                Layout.fillWidth: true
                // The outer rings reach past the radar's own height; room above keeps the
                // scroller's edge from cutting them while they are still visible.
                Layout.topMargin: 24
                Layout.preferredHeight: 130
                searching: devices.searching
            }
            MText {
                objectName: "summary"
                Layout.fillWidth: true
                informative: true
                textStyle: TextStyle.BodySmall
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: devices.summary
            }
            GlassPill {
                objectName: "addFiles"
                Layout.alignment: Qt.AlignHCenter
                height: 40
                blur: false
                icon: "plus"
                text: qsTranslate("Mivora", "Добавить файлы")
                onClicked: fileDialog.open()
            }
            Rectangle {
                objectName: "hintBox"
                visible: devices.hint !== ""
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: hintText.implicitHeight + 28
                radius: 16
                color: Theme.fill
                MText {
                    id: hintText
                    anchors.fill: parent
                    anchors.margins: 14
                    informative: true
                    textStyle: TextStyle.BodySmall
                    wrapMode: Text.Wrap
                    text: devices.hint
                }
            }
            Repeater {
                model: devices
                delegate: DeviceRow {
                    required property int index
                    Layout.fillWidth: true
                    onTapped: devices.tap(index)
                }
            }
        }
    }
}
