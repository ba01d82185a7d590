import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// An offer from a device nearby: who sends, what, how big; accept or decline. Closing the
// sheet any other way leaves the offer unanswered until it times out.
Item {
    id: root

    property SheetPopup sheet
    property IncomingOffer offer
    readonly property string title: offer ? offer.title : ""

    implicitHeight: content.implicitHeight + 36

    ColumnLayout {
        id: content
        x: Theme.textInset
        y: 24
        width: root.width - 2 * Theme.textInset
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 64
            height: 64
            radius: 32
            color: Theme.fill
            Icon {
                anchors.centerIn: parent
                name: root.offer ? root.offer.platformIcon : ""
                size: 30
            }
        }
        MText {
            objectName: "offerTitle"
            Layout.fillWidth: true
            Layout.topMargin: 14
            informative: true
            textStyle: TextStyle.TitleMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
        }
        MText {
            objectName: "offerSize"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.topMargin: 4
            informative: true
            textStyle: TextStyle.BodySmall
            horizontalAlignment: Text.AlignHCenter
            text: root.offer ? root.offer.sizeText : ""
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 8
            Repeater {
                model: root.offer ? root.offer.rows : []
                delegate: RowLayout {
                    required property var modelData
                    objectName: "record"
                    Layout.fillWidth: true
                    spacing: 12
                    Thumbnail {
                        visible: modelData.kind === "link"
                        Layout.preferredWidth: 64
                        Layout.preferredHeight: 38
                        radius: 8
                        url: modelData.url
                        thumbnailUrl: modelData.thumbnailUrl
                    }
                    MText {
                        Layout.fillWidth: true
                        informative: true
                        text: modelData.text
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
            MText {
                objectName: "more"
                visible: text !== ""
                Layout.fillWidth: true
                informative: true
                textStyle: TextStyle.BodySmall
                text: root.offer ? root.offer.moreText : ""
            }
        }
        InkButton {
            objectName: "accept"
            Layout.fillWidth: true
            Layout.topMargin: 22
            text: qsTranslate("Mivora", "Принять")
            onClicked: {
                root.offer.accept()
                root.sheet.finish(true)
            }
        }
        GlassPill {
            objectName: "decline"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            height: 40
            blur: false
            text: qsTranslate("Mivora", "Не нужно")
            onClicked: {
                root.offer.decline()
                root.sheet.finish(false)
            }
        }
    }
    Connections {
        target: root.offer
        function onNoticeRequested(text, icon) { Notice.show(text, icon) }
    }
}
