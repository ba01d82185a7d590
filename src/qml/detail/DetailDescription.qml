import QtQuick
import QtQuick.Layouts
import Mivora

// The description: a long one is cut to ten lines behind "Ещё"; its first time marks
// become pills.
ColumnLayout {
    id: section

    required property DetailItem item
    signal playRequested(int seconds)
    property bool expanded: false

    spacing: 0

    SectionTitle {
        Layout.fillWidth: true
        title: qsTranslate("Mivora", "Описание")
    }
    Item {
        id: frame
        Layout.fillWidth: true
        readonly property real collapsedHeight: Math.min(body.implicitHeight, 10 * metrics.height)
        Layout.preferredHeight: section.item.longSummary && !section.expanded ? collapsedHeight
                                                                                : body.implicitHeight
        clip: true
        Behavior on Layout.preferredHeight {
            NumberAnimation {
                duration: Theme.pageDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.emphasisCurve
            }
        }
        FontMetrics {
            id: metrics
            font: Theme.bodyMedium
        }
        TextEdit {
            id: body
            objectName: "description"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: Theme.bodyMedium
            color: Theme.ink
            selectionColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
            selectedTextColor: Theme.ink
            text: section.item.summary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Pressable {
        objectName: "moreDescription"
        visible: section.item.longSummary
        Layout.topMargin: 6
        interactive: true
        implicitHeight: 32
        implicitWidth: moreLabel.implicitWidth
        Accessible.name: moreLabel.text
        Accessible.checkable: true
        Accessible.checked: section.expanded
        onTapped: section.expanded = !section.expanded
        MText {
            id: moreLabel
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextStyle.LabelLarge
            text: section.expanded ? qsTranslate("Mivora", "Свернуть") : qsTranslate("Mivora", "Ещё")
        }
    }
    TimeMarks {
        objectName: "summaryMarks"
        Layout.fillWidth: true
        Layout.topMargin: 12
        entries: section.item.summaryMarks
        onPlayRequested: seconds => section.playRequested(seconds)
    }
}
