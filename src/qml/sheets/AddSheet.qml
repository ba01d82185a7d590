import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Mivora

// Where a link enters the library by hand: the link, its live preview, and the category,
// folders, note and favourite mark it is saved with. AddSheetState decides; this lays out.
FocusScope {
    id: root

    property SheetPopup sheet
    // The text the sheet starts from (a shared message, a link); blank: the clipboard's.
    property string text
    // Names the dialog for screen readers.
    readonly property string title: "Mivora"
    // function(current, done): shows the category picker, then done(key) or done(undefined).
    property var pickCategory: null

    // The hint and the preview grow into each other's place.
    readonly property int growDuration: 420
    readonly property real pictureRadius: 18
    readonly property real badgeSize: 30

    implicitHeight: header.implicitHeight + 14 + column.implicitHeight + 16 + footer.implicitHeight + 16

    function finish() {
        if (root.sheet)
            root.sheet.finish(null)
    }
    function chooseCategory() {
        if (!root.pickCategory)
            return
        const current = sheetState.categoryKey !== "" ? sheetState.categoryKey : undefined
        root.pickCategory(current, key => {
            if (key !== undefined && key !== null)
                sheetState.chooseCategory(key)
        })
    }
    function newFolder() {
        Overlays.askText(root, qsTranslate("Mivora", "Новая папка"), qsTranslate("Mivora", "Название"), "",
                         name => { if (name) sheetState.createFolder(name) })
    }

    FontMetrics {
        id: noteMetrics
        font: noteField.font
    }

    AddSheetState {
        id: sheetState
        objectName: "addSheetState"
        onCloseRequested: root.finish()
        onNoticeRequested: (text, icon) => Notice.show(text, icon)
        onFocusLinkRequested: linkField.forceActiveFocus()
    }
    // Return saves from anywhere but the note, which takes it for a new line.
    focus: true
    Keys.onReturnPressed: if (sheetState.canSave) sheetState.save()
    Keys.onEnterPressed: if (sheetState.canSave) sheetState.save()
    Component.onCompleted: sheetState.open(root.text)
    Component.onDestruction: sheetState.close()
    Connections {
        target: root.sheet
        // A focus asked for before the sheet was up is given now.
        function onOpened() {
            if (!sheetState.hasLink)
                linkField.forceActiveFocus()
        }
        function onClosed() { sheetState.close() }
    }

    SheetHeader {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        title: root.title
        leadingText: qsTranslate("Mivora", "Отмена")
        trailingText: qsTranslate("Mivora", "Сохранить")
        trailingEnabled: sheetState.canSave
        onLeadingClicked: root.finish()
        onTrailingClicked: sheetState.save()
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        anchors.bottomMargin: 16
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: MScrollBar {}

        ColumnLayout {
            id: column
            x: Theme.edgeInset
            width: scroller.width - 2 * Theme.edgeInset
            spacing: 18

            // The link field and the paste button.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                MTextField {
                    id: linkField
                    objectName: "linkField"
                    Layout.fillWidth: true
                    text: sheetState.linkText
                    placeholderText: qsTranslate("Mivora", "Ссылка на видео")
                    leftPadding: 44
                    rightPadding: text !== "" ? 44 : 16
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    Accessible.name: placeholderText
                    onTextEdited: sheetState.changed(text, false)
                    onAccepted: if (sheetState.canSave) sheetState.save()

                    Icon {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "link"
                        size: 20
                        color: Theme.secondary
                    }
                    Pressable {
                        objectName: "clearLink"
                        visible: linkField.text !== ""
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        interactive: true
                        tooltip: qsTranslate("Mivora", "Очистить")
                        onTapped: {
                            sheetState.changed("", false)
                            linkField.forceActiveFocus()
                        }

                        Icon {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 16
                            color: Theme.secondary
                        }
                    }
                }
                GlassIconButton {
                    objectName: "pasteButton"
                    diameter: 46
                    // The symbol set has no clipboard; its copy glyph stands in for it.
                    icon: "doc.on.clipboard"
                    tooltip: qsTranslate("Mivora", "Вставить")
                    onClicked: sheetState.pasteFromClipboard(false)
                }
            }

            // The hint while there is no link, the preview once there is.
            Item {
                id: stage
                Layout.fillWidth: true
                Layout.preferredHeight: sheetState.hasLink ? preview.implicitHeight : hint.implicitHeight
                clip: true
                Behavior on Layout.preferredHeight {
                    NumberAnimation { duration: root.growDuration; easing.type: Easing.OutCubic }
                }

                Column {
                    id: hint
                    objectName: "hint"
                    width: parent.width
                    visible: opacity > 0
                    opacity: sheetState.hasLink ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: Theme.quick } }
                    topPadding: 6
                    bottomPadding: 6
                    spacing: 12

                    MivoraMark {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 56
                    }
                    MText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textStyle: TextStyle.BodySmall
                        informative: true
                        text: qsTranslate("Mivora", "Вставьте ссылку на YouTube, Instagram, TikTok, VK, Rutube или любой сайт — Mivora подтянет превью и сам разложит по категориям.")
                    }
                }

                Column {
                    id: preview
                    objectName: "preview"
                    width: parent.width
                    visible: opacity > 0
                    opacity: sheetState.hasLink ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Theme.quick } }
                    spacing: 8

                    Item {
                        id: picture
                        readonly property size box: sheetState.pictureSize(sheetState.aspectRatio, preview.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: box.width
                        height: box.height

                        Thumbnail {
                            objectName: "previewThumbnail"
                            anchors.fill: parent
                            radius: root.pictureRadius
                            thumbnailUrl: sheetState.thumbnailUrl
                            url: sheetState.currentLink
                            aspectRatio: sheetState.aspectRatio
                            metadataState: sheetState.loading ? "loading" : "ready"
                            category: sheetState.categoryKey
                            source: sheetState.source
                        }
                        Glass {
                            x: 10
                            y: 10
                            width: root.badgeSize
                            height: root.badgeSize
                            shape: GlassShape.Circle

                            Icon {
                                anchors.centerIn: parent
                                name: sheetState.sourceIcon
                                size: 16
                            }
                        }
                    }
                    Item { width: 1; height: 2 }
                    SkeletonLines {
                        width: parent.width
                        visible: sheetState.showPlaceholder
                    }
                    MText {
                        objectName: "previewTitle"
                        width: parent.width
                        visible: !sheetState.showPlaceholder
                        textStyle: TextStyle.TitleSmall
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        informative: true
                        text: sheetState.displayTitle
                    }
                    MText {
                        width: parent.width
                        visible: !sheetState.showPlaceholder
                        textStyle: TextStyle.BodySmall
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        informative: true
                        text: sheetState.authorLine
                    }
                    MText {
                        width: parent.width
                        visible: !sheetState.showPlaceholder && text !== ""
                        textStyle: TextStyle.BodySmall
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        informative: true
                        text: sheetState.description
                    }
                    Row {
                        visible: sheetState.isDuplicate
                        spacing: 6

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "info.circle"
                            size: 16
                            color: Theme.secondary
                        }
                        MText {
                            objectName: "duplicateLine"
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: TextStyle.BodySmall
                            informative: true
                            text: qsTranslate("Mivora", "Это видео уже в Mivora")
                        }
                    }
                }
            }

            // Category, folders and note, for a link.
            ColumnLayout {
                objectName: "choices"
                Layout.fillWidth: true
                visible: sheetState.hasLink
                spacing: 18

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    SectionTitle {
                        Layout.fillWidth: true
                        title: qsTranslate("Mivora", "Категория")
                    }
                    GlassPill {
                        objectName: "categoryPill"
                        implicitHeight: 40
                        icon: sheetState.categoryIcon
                        text: sheetState.categoryTitle
                        trailingIcon: "chevron.down"
                        blur: false
                        Accessible.description: qsTranslate("Mivora", "Категория")
                        onClicked: root.chooseCategory()
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    SectionTitle {
                        Layout.fillWidth: true
                        title: qsTranslate("Mivora", "Папка")

                        MText {
                            objectName: "folderLine"
                            width: Math.min(implicitWidth, column.width / 2)
                            visible: text !== ""
                            textStyle: TextStyle.BodySmall
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            informative: true
                            text: sheetState.folderLine
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: sheetState.folders
                            delegate: GlassChip {
                                required property string folderId
                                required property string name
                                required property string symbol
                                required property bool chosen
                                required count
                                objectName: "folderChip"
                                text: name
                                icon: symbol
                                selected: chosen
                                onClicked: sheetState.toggleFolder(folderId)
                            }
                        }
                        GlassChip {
                            objectName: "newFolderChip"
                            text: qsTranslate("Mivora", "Новая папка")
                            icon: "plus"
                            Accessible.checkable: false
                            onClicked: root.newFolder()
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    SectionTitle {
                        Layout.fillWidth: true
                        title: qsTranslate("Mivora", "Заметка")
                    }
                    ScrollView {
                        id: noteScroll
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(noteField.contentHeight, 2 * noteMetrics.lineSpacing),
                                                         6 * noteMetrics.lineSpacing)
                                                + noteField.topPadding + noteField.bottomPadding
                        background: Rectangle {
                            radius: 14
                            color: Theme.fill
                            border.width: noteField.activeFocus ? 1 : 0
                            border.color: Theme.fillStrong
                        }

                        TextArea {
                            id: noteField
                            objectName: "noteField"
                            text: sheetState.noteText
                            placeholderText: qsTranslate("Mivora", "Например: свет в горах на 1:24")
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.bodyMedium.family
                            font.pixelSize: Theme.bodyMedium.pixelSize
                            font.weight: Theme.bodyMedium.weight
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
                            onTextChanged: sheetState.noteText = text
                        }
                    }
                }
            }
        }
    }

    // The favourite mark and the main button stay in reach below the scrolling part.
    RowLayout {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.edgeInset
        anchors.rightMargin: Theme.edgeInset
        anchors.bottomMargin: 16
        spacing: 12

        GlassIconButton {
            objectName: "favoriteButton"
            diameter: 50
            icon: sheetState.favorite ? "suit.heart.fill" : "heart"
            tooltip: qsTranslate("Mivora", "В избранное")
            Accessible.checkable: true
            Accessible.checked: sheetState.favorite
            onClicked: sheetState.toggleFavorite()
        }
        InkButton {
            objectName: "saveButton"
            stretch: true
            text: sheetState.saveLabel
            enabled: sheetState.canSave
            onClicked: sheetState.save()
        }
    }
}
