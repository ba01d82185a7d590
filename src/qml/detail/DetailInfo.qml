import QtQuick
import QtQuick.Layouts
import Mivora

// Facts: added, published, length and the link (a tap copies it).
ColumnLayout {
    id: section

    required property DetailItem item

    spacing: 10

    Repeater {
        model: section.item.info
        delegate: RowLayout {
            id: infoRow
            required property var modelData
            Layout.fillWidth: true
            spacing: 12
            MText {
                Layout.preferredWidth: 120
                Layout.alignment: Qt.AlignTop
                textStyle: TextStyle.BodyMedium
                color: Theme.secondary
                text: infoRow.modelData.caption
            }
            MText {
                visible: !infoRow.modelData.link
                Layout.fillWidth: true
                textStyle: TextStyle.BodyMedium
                text: infoRow.modelData.value
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                informative: true
                Accessible.name: infoRow.modelData.caption + ": " + text
            }
            Pressable {
                objectName: "infoLink"
                visible: infoRow.modelData.link
                Layout.fillWidth: true
                implicitHeight: linkText.implicitHeight
                interactive: true
                pressScale: 0.98
                hoverScale: 1
                tooltip: qsTranslate("Mivora", "Скопировать ссылку")
                Accessible.name: infoRow.modelData.caption + ": " + infoRow.modelData.value
                onTapped: Services.actions.copyLink(section.item.videoId)
                MText {
                    id: linkText
                    width: parent.width
                    textStyle: TextStyle.BodyMedium
                    font.weight: Font.DemiBold
                    font.underline: true
                    text: infoRow.modelData.value
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
