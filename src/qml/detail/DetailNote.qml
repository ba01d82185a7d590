import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Mivora

// The note: every edit is saved at once; its time marks become pills below.
ColumnLayout {
    id: section

    required property DetailItem item
    signal playRequested(int seconds)

    spacing: 0

    SectionTitle {
        Layout.fillWidth: true
        title: qsTranslate("Mivora", "Заметка")
    }
    Rectangle {
        Layout.fillWidth: true
        // Two to twelve lines, then it scrolls.
        readonly property real line: metrics.height
        Layout.preferredHeight: Math.max(2 * line, Math.min(12 * line, noteField.contentHeight))
                                + noteField.topPadding + noteField.bottomPadding
        radius: 16
        color: Theme.fill
        border.width: noteField.activeFocus ? 1 : 0
        border.color: Theme.fillStrong

        FontMetrics {
            id: metrics
            font: Theme.bodyMedium
        }
        ScrollView {
            id: noteScroll
            anchors.fill: parent
            ScrollBar.vertical: MScrollBar {}
            TextArea {
                id: noteField
                objectName: "noteField"
                text: section.item.note
                placeholderText: qsTranslate("Mivora", "Например: склейка на 0:42, свет как в 1:24")
                wrapMode: TextEdit.Wrap
                font: Theme.bodyMedium
                color: Theme.ink
                placeholderTextColor: Theme.tertiary
                selectionColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
                selectedTextColor: Theme.ink
                leftPadding: 16
                rightPadding: 16
                topPadding: 12
                bottomPadding: 12
                background: null
                renderType: Text.NativeRendering
                Accessible.name: qsTranslate("Mivora", "Заметка")
                onTextChanged: if (activeFocus) section.item.setNote(text)
                // Escape leaves the field; a second one closes the page.
                Keys.onEscapePressed: event => {
                    focus = false
                    section.forceActiveFocus()
                }
            }
        }
    }
    TimeMarks {
        objectName: "noteMarks"
        Layout.fillWidth: true
        Layout.topMargin: 10
        entries: section.item.noteMarks
        onPlayRequested: seconds => section.playRequested(seconds)
    }
}
