import QtQuick
import Mivora
// STUB (untracked) until the now-playing branch lands.
Rectangle {
    property list<string> queue
    property string startId
    property bool shuffle
    signal closeRequested()
    color: Theme.canvas
}
