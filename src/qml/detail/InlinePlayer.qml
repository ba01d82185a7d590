import QtQuick
import Mivora
// STUB (untracked) until the player branch lands.
Rectangle {
    property string url
    property int startAt: -1
    property PlayerController controller
    color: "black"
}
