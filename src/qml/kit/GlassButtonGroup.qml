import QtQuick
import Mivora

// A blurred, shadowed glass capsule holding a row of buttons.
Glass {
    id: group
    default property alias buttons: row.data
    property alias spacing: row.spacing

    shape: GlassShape.Capsule
    blur: true
    shadow: true
    height: 44
    implicitHeight: 44
    implicitWidth: row.implicitWidth + 8

    Row {
        id: row
        x: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
