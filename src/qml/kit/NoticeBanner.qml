import QtQuick
import Mivora

// The look of a notice: a glass capsule with an icon and up to two lines of text.
Glass {
    id: banner

    property string text
    property string icon: "checkmark"
    // The widest the banner may be: the window less 16 on each side.
    property real maxWidth: 400

    shape: GlassShape.Capsule
    blur: true
    emphasised: true
    shadow: true

    Row {
        spacing: 10
        leftPadding: 18
        rightPadding: 18
        topPadding: 12
        bottomPadding: 12

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: banner.icon
            size: 18
        }
        MText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, banner.maxWidth - 18 - 10 - 2 * 18)
            textStyle: TextStyle.LabelLarge
            text: banner.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
