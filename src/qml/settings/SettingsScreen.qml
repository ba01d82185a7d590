import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivora

// Every preference and the library-wide actions. A sheet on wide windows (`sheet` set), a
// page on narrow ones; either way a change is written at once.
FocusScope {
    id: root

    property SheetPopup sheet
    // Opens the other sheets (send, statistics).
    property Item sheets
    readonly property bool inSheet: sheet !== null
    readonly property string title: qsTranslate("Mivora", "Настройки")

    signal closeRequested()

    function close() {
        if (root.sheet)
            root.sheet.finish(undefined)
        else
            root.closeRequested()
    }

    Keys.onEscapePressed: event => {
        if (!root.inSheet) {
            root.close()
            event.accepted = true
        }
    }

    implicitHeight: column.implicitHeight + (inSheet ? 18 : 8) + 40

    SettingsState {
        id: settings
        Component.onCompleted: checkForUpdate()
        onNoticeRequested: (text, icon) => Notice.show(text, icon)
    }

    FileDialog {
        id: saveDialog
        title: qsTranslate("Mivora", "Сохранить копию")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "json"
        acceptLabel: qsTranslate("Mivora", "Сохранить")
        nameFilters: ["JSON (*.json)"]
        onAccepted: settings.saveBackup(selectedFile)
    }
    FileDialog {
        id: openDialog
        title: qsTranslate("Mivora", "Загрузить из копии")
        fileMode: FileDialog.OpenFile
        onAccepted: settings.importFile(selectedFile)
    }
    // Browser bookmark files (Netscape HTML), in and out.
    FileDialog {
        id: bookmarksOpenDialog
        title: qsTranslate("Mivora", "Импорт закладок")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTranslate("Mivora", "Закладки (*.html *.htm)")]
        onAccepted: Services.bookmarks.importFile(selectedFile)
    }
    FileDialog {
        id: bookmarksSaveDialog
        title: qsTranslate("Mivora", "Экспорт закладок")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "html"
        acceptLabel: qsTranslate("Mivora", "Сохранить")
        nameFilters: [qsTranslate("Mivora", "Закладки (*.html *.htm)")]
        onAccepted: Services.bookmarks.exportFile(selectedFile)
    }

    Rectangle {
        visible: !root.inSheet
        anchors.fill: parent
        color: Theme.paper
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + (root.inSheet ? 18 : 8) + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: MScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: root.inSheet ? 18 : 8
            width: scroller.width - 32
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 22
                spacing: 12
                GlassIconButton {
                    objectName: "settingsBack"
                    shadow: true
                    visible: !root.inSheet
                    diameter: 44
                    icon: "chevron.left"
                    tooltip: qsTranslate("Mivora", "Назад")
                    onClicked: root.close()
                }
                MText {
                    Layout.fillWidth: true
                    informative: true
                    textStyle: TextStyle.DisplayMedium
                    text: root.title
                    Accessible.role: Accessible.Heading
                }
                GlassIconButton {
                    objectName: "settingsClose"
                    shadow: true
                    visible: root.inSheet
                    diameter: 44
                    icon: "xmark"
                    tooltip: qsTranslate("Mivora", "Закрыть")
                    onClicked: root.close()
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                title: qsTranslate("Mivora", "Оформление")
                SettingsRow {
                    title: qsTranslate("Mivora", "Тема")
                    Segmented {
                        objectName: "themeChoice"
                        accessibleName: qsTranslate("Mivora", "Тема")
                        choices: settings.themeChoices
                        value: settings.theme
                        onPicked: value => settings.theme = value
                    }
                }
                SettingsRow {
                    title: qsTranslate("Mivora", "Язык")
                    Segmented {
                        objectName: "languageChoice"
                        accessibleName: qsTranslate("Mivora", "Язык")
                        choices: settings.languageChoices
                        value: settings.language
                        onPicked: value => settings.language = value
                    }
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                title: qsTranslate("Mivora", "Автосортировка")
                footnote: qsTranslate("Mivora", "Mivora сам определяет, что сохранено, и раскладывает по категориям. Всё происходит на устройстве, ничего никуда не отправляется.")
                SettingsRow {
                    title: qsTranslate("Mivora", "Раскладывать само")
                    MSwitch {
                        objectName: "autoSortSwitch"
                        Accessible.name: qsTranslate("Mivora", "Раскладывать само")
                        checked: settings.autoSort
                        onToggled: settings.autoSort = checked
                    }
                }
                SettingsRow {
                    objectName: "resortRow"
                    icon: "sparkles"
                    title: qsTranslate("Mivora", "Разложить заново")
                    subtitle: qsTranslate("Mivora", "Всё, что вы не раскладывали вручную")
                    action: true
                    onActivated: settings.resortAll()
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                title: qsTranslate("Mivora", "Рядом")
                footnote: qsTranslate("Mivora", "Передавайте ссылки и файлы между устройствами в одной Wi-Fi — iPhone, iPad, Mac, Android и Windows. Без интернета и без проводов; на другом устройстве нужно нажать «Принять».")
                SettingsRow {
                    objectName: "sendFilesRow"
                    icon: "paperplane.fill"
                    title: qsTranslate("Mivora", "Отправить файлы на устройство")
                    action: true
                    onActivated: root.sheets.sendToDevice([])
                }
                SettingsRow {
                    icon: "wifi"
                    title: qsTranslate("Mivora", "Принимать с других устройств")
                    MSwitch {
                        objectName: "nearbySwitch"
                        Accessible.name: qsTranslate("Mivora", "Принимать с других устройств")
                        checked: settings.nearby
                        onToggled: settings.nearby = checked
                    }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: nameField.implicitHeight + 24
                    MTextField {
                        id: nameField
                        objectName: "deviceName"
                        x: 14
                        y: 12
                        width: parent.width - 28
                        placeholderText: qsTranslate("Mivora", "Имя этого устройства")
                        Accessible.name: placeholderText
                        text: settings.deviceName
                        onAccepted: {
                            settings.submitDeviceName(text)
                            focus = false
                        }
                    }
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                title: qsTranslate("Mivora", "Библиотека")
                footnote: qsTranslate("Mivora", "Копия совместима с Mivora на iPhone, iPad и Mac: перенесите файл — и всё появится там.")
                SettingsRow {
                    objectName: "saveBackupRow"
                    icon: "doc.arrow.up"
                    title: qsTranslate("Mivora", "Сохранить копию")
                    subtitle: settings.itemsText
                    action: true
                    onActivated: {
                        saveDialog.selectedFile = settings.backupLocation()
                        saveDialog.open()
                    }
                }
                SettingsRow {
                    objectName: "loadBackupRow"
                    icon: "square.and.arrow.down"
                    title: qsTranslate("Mivora", "Загрузить из копии")
                    action: true
                    onActivated: openDialog.open()
                }
                SettingsRow {
                    objectName: "importBookmarksRow"
                    icon: "bookmark"
                    title: qsTranslate("Mivora", "Импорт закладок")
                    subtitle: qsTranslate("Mivora", "Файл закладок из браузера")
                    action: true
                    onActivated: bookmarksOpenDialog.open()
                }
                SettingsRow {
                    objectName: "exportBookmarksRow"
                    icon: "square.and.arrow.up"
                    title: qsTranslate("Mivora", "Экспорт закладок")
                    subtitle: qsTranslate("Mivora", "Для браузера и других программ")
                    action: true
                    onActivated: {
                        bookmarksSaveDialog.selectedFile = settings.documentsFile(Services.bookmarks.suggestedFileName())
                        bookmarksSaveDialog.open()
                    }
                }
                SettingsRow {
                    objectName: "statsRow"
                    icon: "chart.bar"
                    title: qsTranslate("Mivora", "Статистика")
                    action: true
                    onActivated: root.sheets.openStats()
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                title: qsTranslate("Mivora", "О приложении")
                SettingsRow {
                    objectName: "versionRow"
                    showMark: true
                    title: settings.versionTitle
                    subtitle: settings.versionSubtitle
                }
                SettingsRow {
                    objectName: "updateRow"
                    visible: settings.updateRow === "update"
                    icon: "arrow.down.circle"
                    title: settings.updateTitle
                    subtitle: settings.updateSubtitle
                    action: true
                    onActivated: settings.openUpdate()
                }
                SettingsRow {
                    objectName: "latestRow"
                    visible: settings.updateRow === "latest"
                    icon: "checkmark"
                    title: settings.updateTitle
                }
            }
        }
    }
}
