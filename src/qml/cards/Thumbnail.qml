import QtQuick
import QtQuick.Window
import Mivora

// An item's picture covering its box, with rounded corners, over a placeholder that shows
// until the picture is in (and again when it cannot be loaded). A new picture loads behind
// the one on screen and replaces it when ready; a picture not yet in memory fades in.
Item {
    id: thumb

    property string thumbnailUrl
    // The item's link, its aspect ratio, metadata state, category and source ("youtube", …).
    property string url
    property real aspectRatio: 16 / 9
    property string metadataState: "ready"
    property string category
    property string source: "web"
    // The width the picture is shown at, which sets the size it is decoded at.
    property real displayWidth: width
    property real radius: 0
    // The item shown: another item's picture never stands in while this one's loads.
    property string itemKey
    // True while a picture is on screen.
    readonly property bool showing: picture.visible

    readonly property int fadeDuration: 300
    readonly property int decodeWidth: Math.round(displayWidth * Screen.devicePixelRatio)
    readonly property string wanted: thumbnailUrl === "" || decodeWidth <= 0
                                     ? "" : CardRules.thumbProvider(thumbnailUrl)
    readonly property bool letterboxed: CardRules._isLetterboxed(thumbnailUrl, url, aspectRatio)

    // After a rebind the picture on screen is the last item's: hidden, but kept loaded, until
    // this item's is in, so that the picture node is not torn down and made again.
    property bool stale: false
    onWantedChanged: request()
    // The other roles of the new item may not be in yet: ask once they all are.
    onItemKeyChanged: {
        fadeIn.stop()
        stale = true
        incoming.source = ""
        Qt.callLater(request)
    }
    onDecodeWidthChanged: request()
    Component.onCompleted: request()

    property bool requesting: false
    function request() {
        if (wanted === "") {
            incoming.source = ""
            shown.source = ""
            stale = false
            return
        }
        if (wanted === String(shown.source) && shown.sourceSize.width === decodeWidth) {
            incoming.source = ""
            stale = false
            return
        }
        incoming.sourceSize.width = decodeWidth
        requesting = true
        incoming.source = wanted
        requesting = false
    }
    // The incoming picture takes the place of the shown one; both name the same cache
    // entry, so the swap is immediate.
    function adopt(fade) {
        shown.sourceSize.width = incoming.sourceSize.width
        shown.source = incoming.source
        incoming.source = ""
        fadeIn.stop()
        picture.opacity = 1
        stale = false
        if (fade)
            fadeIn.start()
    }

    Rectangle {
        objectName: "placeholder"
        anchors.fill: parent
        radius: thumb.radius
        color: Theme.thumbnail
        visible: !(thumb.showing && picture.opacity === 1)

        Text {
            objectName: "placeholderGlyph"
            anchors.centerIn: parent
            text: CardRules.placeholderGlyph(thumb.metadataState, thumb.category, thumb.source)
            color: Theme.tertiary
            font.family: Theme.iconFamily
            font.pixelSize: 28
            renderType: Text.NativeRendering
            Accessible.ignored: true
        }
    }

    Image {
        id: shown
        visible: false
        asynchronous: true
        smooth: true
    }
    Image {
        id: incoming
        visible: false
        asynchronous: true
        smooth: true
        onStatusChanged: {
            if (status === Image.Ready)
                thumb.adopt(!thumb.requesting)
            else if (status === Image.Error) {
                source = ""
                shown.source = ""
                thumb.stale = false
            }
        }
    }

    ShaderEffect {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        visible: shown.status === Image.Ready && !thumb.stale
        property variant source: shown
        property rect uvRect: CardRules.imageWindow(width, height, shown.implicitWidth,
                                                    shown.implicitHeight, thumb.letterboxed)
        property size boxSize: Qt.size(width, height)
        property real radius: thumb.radius
        fragmentShader: "qrc:/Mivora/shaders/rounded_image.frag.qsb"
    }
    NumberAnimation {
        id: fadeIn
        target: picture
        property: "opacity"
        from: 0
        to: 1
        duration: thumb.fadeDuration
        easing.type: Easing.OutCubic
    }
}
