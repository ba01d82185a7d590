import QtQuick
import Mivora
// STUB (untracked) until the now-playing branch lands.
Item {
    property string videoId
    property list<string> queue
    signal listenRequested(var queue, string startId, bool shuffle)
    implicitHeight: 200
}
