import QtQuick
import QtQuick.Layouts
import Mivora

// A capsule at the top centre while files arrive from a device nearby, and after: progress
// with cancel, then where the files are, or that some did not arrive.
Item {
    id: banner

    property real maxWidth: 520
    readonly property bool shown: receive.phase !== ReceiveBannerState.Hidden

    // A little slack: rounding must not cut the one line of text.
    implicitWidth: Math.min(maxWidth, row.implicitWidth + 32)
    implicitHeight: 52
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Theme.quick } }
    // A notice takes the same place at the top; the banner steps down below it meanwhile.
    transform: Translate {
        y: Notice.shown && !Notice.leaving ? banner.height + 14 : 0
        Behavior on y { NumberAnimation { duration: Theme.quick; easing.type: Easing.OutCubic } }
    }
    Accessible.role: Accessible.AlertMessage
    Accessible.name: receive.text

    ReceiveBannerState { id: receive }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        // Dark on a light theme and light on a dark one, so it stands out from the page.
        color: Theme.isDark ? "#FFF2F2F3" : "#FF1C1C1E"
        border.width: Theme.hairline
        border.color: Theme.fillStrong
    }
    readonly property color onSurface: Theme.isDark ? "#FF000000" : "#FFFFFFFF"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 10

        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            ProgressRing {
                anchors.centerIn: parent
                visible: receive.phase === ReceiveBannerState.Receiving
                fraction: receive.fraction
                color: banner.onSurface
                trackColor: Qt.rgba(banner.onSurface.r, banner.onSurface.g, banner.onSurface.b, 0.25)
                size: 20
            }
            Icon {
                anchors.centerIn: parent
                visible: receive.phase === ReceiveBannerState.Done
                name: "checkmark.circle.fill"
                size: 22
                color: banner.onSurface
            }
            Icon {
                anchors.centerIn: parent
                visible: receive.phase === ReceiveBannerState.Failed
                name: "exclamationmark.circle"
                size: 22
                color: banner.onSurface
            }
        }
        MText {
            objectName: "bannerText"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            informative: true
            textStyle: TextStyle.LabelLarge
            color: banner.onSurface
            text: receive.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        MText {
            objectName: "bannerSize"
            visible: receive.phase === ReceiveBannerState.Receiving
            informative: true
            textStyle: TextStyle.BodySmall
            color: banner.onSurface
            opacity: 0.7
            text: receive.sizeText
        }
        BannerButton {
            objectName: "bannerCancel"
            visible: receive.phase === ReceiveBannerState.Receiving
            text: qsTranslate("Mivora", "Отменить")
            onTapped: receive.cancel()
        }
        BannerButton {
            objectName: "bannerShow"
            visible: receive.phase === ReceiveBannerState.Done
            text: qsTranslate("Mivora", "Показать")
            onTapped: receive.showFolder()
        }
        BannerButton {
            objectName: "bannerDone"
            visible: receive.phase === ReceiveBannerState.Done || receive.phase === ReceiveBannerState.Failed
            text: qsTranslate("Mivora", "Готово")
            bold: true
            onTapped: receive.dismiss()
        }
    }

    component BannerButton: Pressable {
        id: button
        property string text
        property bool bold: false
        interactive: true
        tooltip: text
        implicitWidth: label.implicitWidth + 16
        implicitHeight: 36
        MText {
            id: label
            anchors.centerIn: parent
            textStyle: TextStyle.LabelLarge
            font.weight: button.bold ? Font.Bold : Font.DemiBold
            color: banner.onSurface
            text: button.text
        }
    }
}
