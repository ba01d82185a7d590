import QtQuick
import QtQuick.Layouts
import Mivora

// First-launch screen; "Начать" finishes onboarding.
Item {
    id: welcome
    objectName: "welcome"
    signal done()

    component Feature: RowLayout {
        id: feature
        property string icon
        property string title
        property string text
        spacing: 14
        Layout.fillWidth: true
        Layout.bottomMargin: 20
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.fill
            Icon {
                anchors.centerIn: parent
                name: feature.icon
                size: 20
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            MText {
                Layout.fillWidth: true
                textStyle: TextStyle.TitleMedium
                wrapMode: Text.WordWrap
                text: feature.title
            }
            MText {
                Layout.fillWidth: true
                textStyle: TextStyle.BodyMedium
                color: Theme.secondary
                wrapMode: Text.WordWrap
                text: feature.text
            }
        }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 28
        width: Math.min(460, welcome.width) - 56
        spacing: 0

        Item { Layout.fillHeight: true }
        MivoraMark {
            size: 96
            Layout.alignment: Qt.AlignHCenter
        }
        MText {
            Layout.topMargin: 18
            Layout.alignment: Qt.AlignHCenter
            textStyle: TextStyle.DisplayLarge
            text: "Mivora"
        }
        MText {
            objectName: "tagline"
            Layout.topMargin: 6
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: TextStyle.BodyLarge
            color: Theme.secondary
            text: qsTranslate("Mivora", "Видео, музыка и файлы — по полкам")
        }
        Item { implicitHeight: 36 }
        Feature {
            icon: "link"
            title: qsTranslate("Mivora", "Сохраняйте откуда угодно")
            text: qsTranslate("Mivora", "YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием.")
        }
        Feature {
            icon: "sparkles"
            title: qsTranslate("Mivora", "Раскладывает сам")
            text: qsTranslate("Mivora", "Смотрит на название, описание и теги и выбирает категорию.")
        }
        Feature {
            icon: "music.note"
            title: qsTranslate("Mivora", "Музыка и тайм-коды")
            text: qsTranslate("Mivora", "Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент.")
        }
        Item { Layout.fillHeight: true }
        InkButton {
            objectName: "startButton"
            Layout.fillWidth: true
            implicitHeight: 54
            text: qsTranslate("Mivora", "Начать")
            onClicked: welcome.done()
        }
    }
}
