import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivora

// First-launch screen; "Начать" finishes onboarding.
Item {
    id: welcome
    objectName: "welcome"
    signal done()

    component Feature: RowLayout {
        property string glyph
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
            Text {
                anchors.centerIn: parent
                text: parent.parent.glyph
                font.family: Theme.iconFamily
                font.pixelSize: 20
                color: Theme.ink
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: parent.parent.title
                font: Theme.titleMedium
                color: Theme.ink
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                text: parent.parent.text
                font: Theme.bodyMedium
                color: Theme.secondary
                wrapMode: Text.WordWrap
                lineHeight: 1.15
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
        Text {
            Layout.topMargin: 18
            Layout.alignment: Qt.AlignHCenter
            text: "Mivora"
            font: Theme.displayLarge
            color: Theme.ink
        }
        Text {
            objectName: "tagline"
            Layout.topMargin: 6
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTranslate("Mivora", "Видео, музыка и файлы — по полкам")
            font: Theme.bodyLarge
            color: Theme.secondary
        }
        Item { implicitHeight: 36 }
        Feature {
            glyph: "link"
            title: qsTranslate("Mivora", "Сохраняйте откуда угодно")
            text: qsTranslate("Mivora", "YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием.")
        }
        Feature {
            glyph: "auto_awesome"
            title: qsTranslate("Mivora", "Раскладывает сам")
            text: qsTranslate("Mivora", "Смотрит на название, описание и теги и выбирает категорию.")
        }
        Feature {
            glyph: "music_note"
            title: qsTranslate("Mivora", "Музыка и тайм-коды")
            text: qsTranslate("Mivora", "Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент.")
        }
        Item { Layout.fillHeight: true }
        Button {
            id: start
            objectName: "startButton"
            Layout.fillWidth: true
            implicitHeight: 54
            text: qsTranslate("Mivora", "Начать")
            onClicked: welcome.done()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: height / 2
                color: Theme.ink
                scale: start.pressed ? 0.96 : 1
                Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }
            }
            contentItem: Text {
                text: start.text
                font.family: Theme.textFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.paper
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
