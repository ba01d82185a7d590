import QtQuick
import Mivora

// One glyph of the app's symbol set ("folder", "heart", "magnifyingglass", …) centred in a
// size × size box.
Text {
    property string name
    property real size: 20

    width: size
    height: size
    text: name === "" ? "" : MivoraIcons.symbol(name)
    color: Theme.ink
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.NativeRendering
    Accessible.ignored: true
}
