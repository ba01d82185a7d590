import QtQuick
import Mivora

// One pill per time mark ({label, seconds}); a tap plays from that second.
Flow {
    id: marks

    property var entries: []
    signal playRequested(int seconds)

    spacing: 8
    visible: entries.length > 0

    Repeater {
        model: marks.entries
        delegate: GlassPill {
            required property var modelData
            height: 32
            icon: "play.fill"
            text: modelData.label
            Accessible.name: qsTranslate("Mivora", "Смотреть с %1").arg(modelData.label)
            onClicked: marks.playRequested(modelData.seconds)
        }
    }
}
