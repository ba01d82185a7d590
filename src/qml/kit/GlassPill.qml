import QtQuick
import QtQuick.Layouts
import Mivora

// A glass capsule button: optional leading icon, a one-line label, optional trailing icon.
// Its sizes follow its height; `stretch` fills the width of a layout and centres the label.
Pressable {
    id: pill

    property string icon
    property string text
    property string trailingIcon
    property bool stretch: false
    property bool bold: false
    property bool blur: true
    property bool shadow: false
    property bool emphasised: false
    property Item backdrop: null

    signal clicked()

    readonly property real inset: 0.38 * height
    readonly property real gap: 0.18 * height
    // The widest the label may be before it is cut with an ellipsis.
    readonly property real iconsWidth: (icon !== "" ? 0.42 * height + gap : 0)
                                       + (trailingIcon !== "" ? 0.32 * height + gap : 0)
    readonly property real labelRoom: width - 2 * inset - iconsWidth

    interactive: true
    implicitHeight: 44
    implicitWidth: 2 * inset + iconsWidth + (text !== "" ? label.implicitWidth : -gap)
    Layout.fillWidth: stretch
    Accessible.name: text
    onTapped: clicked()

    Glass {
        anchors.fill: parent
        shape: GlassShape.Capsule
        blur: pill.blur
        shadow: pill.shadow
        emphasised: pill.emphasised
        backdrop: pill.backdrop
    }
    Row {
        id: row
        spacing: pill.gap
        anchors.verticalCenter: parent.verticalCenter
        x: pill.stretch ? (pill.width - width) / 2 : pill.inset

        Icon {
            visible: pill.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: 0.42 * pill.height
        }
        MText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            // Rounding must not cut a label that fits.
            width: implicitWidth <= pill.labelRoom + 0.5 ? implicitWidth : pill.labelRoom
            textStyle: TextStyle.LabelLarge
            font.pixelSize: Math.max(12, Math.min(16, Math.round(0.38 * pill.height)))
            font.weight: pill.bold ? Font.Bold : Font.DemiBold
            text: pill.text
            maximumLineCount: 1
            elide: Text.ElideRight
            visible: text !== ""
        }
        Icon {
            visible: pill.trailingIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: pill.trailingIcon
            size: 0.32 * pill.height
            color: Theme.secondary
        }
    }
}
