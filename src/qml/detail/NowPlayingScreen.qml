import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Mivora

// Music items one after another: the player, the controls, the moment actions, the sleep
// timer and the play order. A full-screen route; the host closes it on closeRequested.
FocusScope {
    id: screen
    objectName: "nowPlaying"

    // The ids to play, an array of strings. Not list<string>: Qt 6.4 leaves such a property
    // empty when it is given as an initial property of createObject or a route push.
    property var queue: []
    property string startId
    property bool shuffle

    signal closeRequested()

    readonly property alias nowPlayingState: np
    readonly property real contentWidth: Math.min(640, width - 2 * Theme.edgeInset)
    readonly property real playerWidth: Math.min(760, width - 2 * Theme.edgeInset)

    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: closeRequested()

    NowPlayingState {
        id: np
        queue: screen.queue
        startId: screen.startId
        startShuffled: screen.shuffle
        onCloseRequested: screen.closeRequested()
        onNoticeRequested: (text, icon) => Notice.show(text, icon)
        onRaiseRequested: {
            const window = screen.Window.window
            if (window) {
                window.raise()
                window.requestActivate()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.paper
    }

    ListView {
        id: list
        objectName: "order"
        anchors.fill: parent
        model: np.rows
        // No currentIndex here: the view would scroll the top row away to show that row.
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: 32
        clip: true
        Accessible.role: Accessible.List
        Accessible.name: qsTranslate("Mivora", "Далее")

        // The header settles its height after the view placed it; while nobody scrolled,
        // the view starts at its top.
        property bool untouched: true
        onMovementStarted: untouched = false

        header: Column {
            x: (list.width - width) / 2
            width: screen.playerWidth
            topPadding: 12
            spacing: 0
            onHeightChanged: if (list.untouched) list.positionViewAtBeginning()

            // Top row: close, the heading with the position, the more menu.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: screen.contentWidth
                height: 56

                GlassIconButton {
                    objectName: "closeButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "chevron.down"
                    tooltip: qsTranslate("Mivora", "Свернуть")
                    shadow: true
                    onClicked: screen.closeRequested()
                }
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 2 * 56
                    spacing: 1
                    MText {
                        objectName: "heading"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: TextStyle.TitleSmall
                        text: np.heading
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        informative: true
                        Accessible.role: Accessible.Heading
                    }
                    MText {
                        objectName: "position"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: TextStyle.BodySmall
                        font.pixelSize: 12
                        text: np.positionText
                        maximumLineCount: 1
                        informative: true
                    }
                }
                GlassIconButton {
                    id: moreButton
                    objectName: "moreButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "ellipsis"
                    tooltip: qsTranslate("Mivora", "Ещё")
                    shadow: true
                    onClicked: {
                        const menu = np.moreMenu()
                        if (menu)
                            Overlays.menu(moreButton, menu, null)
                    }
                }
            }

            Item { width: 1; height: 14 }

            // The player, keyed by the item: every new item loads a fresh one. Its picture
            // covers it until the player's page is attached, and stands in for it when the
            // item cannot play here.
            Rectangle {
                objectName: "playerArea"
                width: parent.width
                height: width * 9 / 16
                color: "black"

                Repeater {
                    model: np.playerUrl !== "" ? [np.playerUrl] : []
                    delegate: InlinePlayer {
                        required property string modelData
                        anchors.fill: parent
                        url: modelData
                        controller: np.controller
                    }
                }
                Thumbnail {
                    objectName: "poster"
                    anchors.fill: parent
                    visible: opacity > 0
                    opacity: np.canPlay && np.controller.attached ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    thumbnailUrl: np.thumbnailUrl
                    url: np.url
                    aspectRatio: np.aspectRatio
                    metadataState: np.metadataState
                    category: np.category
                    source: np.source
                }
            }

            Item { width: 1; height: 18 }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: screen.contentWidth
                spacing: 4

                MText {
                    objectName: "title"
                    width: parent.width
                    textStyle: TextStyle.TitleLarge
                    text: np.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    informative: true
                }
                MText {
                    objectName: "authorLine"
                    width: parent.width
                    textStyle: TextStyle.BodySmall
                    text: np.authorLine
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    informative: true
                }
            }

            Item { width: 1; height: 18 }

            // Shuffle, previous, play or pause, next, repeat.
            RowLayout {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(screen.contentWidth, 420)

                GlassIconButton {
                    objectName: "shuffleToggle"
                    shadow: true
                    Layout.alignment: Qt.AlignVCenter
                    icon: "shuffle"
                    tooltip: qsTranslate("Mivora", "Перемешать")
                    active: np.shuffle
                    Accessible.checkable: true
                    Accessible.checked: np.shuffle
                    onClicked: np.toggleShuffle()
                }
                Item { Layout.fillWidth: true }
                GlassIconButton {
                    objectName: "previousButton"
                    shadow: true
                    Layout.alignment: Qt.AlignVCenter
                    diameter: 52
                    icon: "backward.end.fill"
                    tooltip: qsTranslate("Mivora", "Предыдущее")
                    enabled: np.hasPrevious
                    opacity: enabled ? 1 : 0.3
                    onClicked: np.go(-1)
                }
                Item { Layout.fillWidth: true }
                GlassIconButton {
                    objectName: "playButton"
                    Layout.alignment: Qt.AlignVCenter
                    diameter: 72
                    icon: np.playIcon
                    tooltip: np.playLabel
                    active: true
                    shadow: true
                    enabled: np.canPlay
                    opacity: enabled ? 1 : 0.3
                    onClicked: np.togglePlay()
                }
                Item { Layout.fillWidth: true }
                GlassIconButton {
                    objectName: "nextButton"
                    shadow: true
                    Layout.alignment: Qt.AlignVCenter
                    diameter: 52
                    icon: "forward.end.fill"
                    tooltip: qsTranslate("Mivora", "Следующее")
                    enabled: np.hasNext
                    opacity: enabled ? 1 : 0.3
                    onClicked: np.go(1)
                }
                Item { Layout.fillWidth: true }
                GlassIconButton {
                    objectName: "repeatToggle"
                    shadow: true
                    Layout.alignment: Qt.AlignVCenter
                    icon: "repeat"
                    tooltip: qsTranslate("Mivora", "Повтор")
                    active: np.repeat
                    Accessible.checkable: true
                    Accessible.checked: np.repeat
                    onClicked: np.toggleRepeat()
                }
            }

            Item { width: 1; height: 18 }

            Flow {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(screen.contentWidth, implicitRowWidth)
                readonly property real implicitRowWidth: momentPill.implicitWidth + linkPill.implicitWidth
                                                         + sleepPill.implicitWidth + 2 * spacing
                spacing: 8

                GlassPill {
                    id: momentPill
                    objectName: "momentPill"
                    shadow: true
                    icon: "bookmark"
                    text: qsTranslate("Mivora", "Отметить момент")
                    onClicked: np.markMoment()
                }
                GlassPill {
                    id: linkPill
                    objectName: "momentLinkPill"
                    shadow: true
                    icon: "link"
                    text: qsTranslate("Mivora", "Ссылка на момент")
                    onClicked: np.copyMomentLink()
                }
                GlassPill {
                    id: sleepPill
                    objectName: "sleepPill"
                    shadow: true
                    icon: "moon"
                    text: np.sleepText
                    emphasised: np.sleeping
                    onClicked: Overlays.menu(sleepPill, np.sleepMenu(), null)
                }
            }

            Item { width: 1; height: 28 }

            SectionTitle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: screen.contentWidth
                title: qsTranslate("Mivora", "Далее")
            }
        }

        delegate: NowPlayingRow {
            x: (list.width - width) / 2
            width: screen.contentWidth
            current: index === np.currentIndex
            onTapped: np.jumpTo(index)
        }
    }
}
