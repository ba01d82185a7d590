import QtQuick
import QtQuick.Layouts
import Mivora

// Stands in for the shell until it arrives: the library's size, and a note when this
// copy only reads the library.
Item {
    objectName: "shellPlaceholder"
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 64)
        spacing: 12
        MivoraMark {
            size: 84
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTranslate("Mivora", "Библиотека")
            font: Theme.titleLarge
            color: Theme.ink
        }
        Text {
            objectName: "itemCount"
            Layout.alignment: Qt.AlignHCenter
            text: Services.language, Services.items(Services.library.count)
            font: Theme.bodyLarge
            color: Theme.secondary
        }
        Text {
            Layout.fillWidth: true
            visible: Services.readOnlyReason !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Mivora: " + Services.readOnlyReason
            font: Theme.bodyMedium
            color: Theme.secondary
        }
    }
}
