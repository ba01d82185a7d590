import QtQuick
import Mivora

// The head row of a sheet: a centred title between an optional leading pill (e.g. cancel)
// and a trailing pill (e.g. done) that may be disabled. Wide windows get room above it.
Item {
    id: header

    property string title
    property string leadingText
    property string trailingText
    property bool trailingEnabled: true
    readonly property bool windowWide: Window.width >= 700

    signal leadingClicked()
    signal trailingClicked()

    readonly property real pillHeight: 36
    implicitHeight: (windowWide ? 16 : 0) + 40
    implicitWidth: 320

    Item {
        id: bar
        y: header.windowWide ? 16 : 0
        width: parent.width
        height: 40

        GlassPill {
            id: leading
            objectName: "leading"
            visible: header.leadingText !== ""
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            height: header.pillHeight
            blur: false
            text: header.leadingText
            onClicked: header.leadingClicked()
        }
        MText {
            readonly property real side: Math.max(leading.visible ? leading.width : 0,
                                                  trailing.visible ? trailing.width : 0) + 8
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * side)
            textStyle: TextStyle.TitleMedium
            informative: true
            text: header.title
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        GlassPill {
            id: trailing
            objectName: "trailing"
            visible: header.trailingText !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: header.pillHeight
            blur: false
            bold: true
            text: header.trailingText
            enabled: header.trailingEnabled
            opacity: header.trailingEnabled ? 1 : 0.4
            onClicked: if (header.trailingEnabled) header.trailingClicked()
        }
    }
}
