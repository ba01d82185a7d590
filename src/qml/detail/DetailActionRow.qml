import QtQuick
import QtQuick.Layouts
import Mivora

// Open outside, favourite, watched, copy the link, share.
RowLayout {
    id: actions

    required property DetailItem item
    property ActionSheets sheets
    readonly property VideoActions ops: Services.actions

    spacing: 10

    InkButton {
        objectName: "openOutside"
        Layout.fillWidth: true
        icon: "arrow.up.right"
        text: qsTranslate("Mivora", "Открыть")
        onClicked: actions.ops.openExternal(actions.item.videoId)
    }
    GlassIconButton {
        objectName: "favorite"
        diameter: 50
        icon: actions.item.isFavorite ? "suit.heart.fill" : "heart"
        active: actions.item.isFavorite
        tooltip: actions.item.isFavorite ? qsTranslate("Mivora", "Убрать из избранного")
                                         : qsTranslate("Mivora", "В избранное")
        Accessible.checkable: true
        Accessible.checked: actions.item.isFavorite
        onClicked: actions.ops.toggleFavorite(actions.item.videoId)
    }
    GlassIconButton {
        objectName: "watched"
        diameter: 50
        icon: actions.item.isWatched ? "eye" : "eye.slash"
        tooltip: actions.item.isWatched ? qsTranslate("Mivora", "Просмотрено")
                                        : qsTranslate("Mivora", "Не просмотрено")
        Accessible.checkable: true
        Accessible.checked: actions.item.isWatched
        onClicked: actions.ops.toggleWatched(actions.item.videoId)
    }
    GlassIconButton {
        objectName: "copyLink"
        diameter: 50
        icon: "link"
        tooltip: qsTranslate("Mivora", "Скопировать ссылку")
        onClicked: actions.ops.copyLink(actions.item.videoId)
    }
    GlassIconButton {
        id: share
        objectName: "share"
        diameter: 50
        icon: "square.and.arrow.up"
        tooltip: qsTranslate("Mivora", "Поделиться")
        onClicked: {
            if (actions.sheets)
                actions.sheets.shareMenu(share, actions.item.videoId)
        }
    }
}
