/*
 * Computes sizes for panes, cards and sheets from the window's size, and the place of a popup
 * menu; nothing is stored between calls. placeMenu() counts the entries of a MenuModel or a
 * JavaScript array and passes the counts to menuPlacement(), which estimates the height, picks a
 * side and keeps the box in the window's width. The result works with that estimate;
 * MenuPlacement::topFor() gives the top edge for the real height.
 */
#include "ui/geometry.h"

#include "ui/menu_model.h"

#include <QPointF>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal menuGap = 8;     // between the anchor and the menu
constexpr qreal menuMargin = 12; // the menu keeps this far from the window's edges
constexpr qreal menuMinHeight = 120;
constexpr qreal menuMaxHeight = 640;
constexpr qreal itemHeight = 46;
constexpr qreal separatorHeight = 9;
constexpr qreal menuInsets = 12; // 6 above and below the rows

// A point becomes a rectangle without size, so the placement needs no case of its own for it. The
// type has to match exactly: a QRect or QPoint ends at the window's centre as well.
QRectF anchorRect(const QVariant &anchor, const QSizeF &window)
{
    if (anchor.metaType() == QMetaType::fromType<QRectF>())
        return anchor.toRectF();
    if (anchor.metaType() == QMetaType::fromType<QPointF>())
        return QRectF(anchor.toPointF(), QSizeF(0, 0));
    return QRectF(QPointF(window.width() / 2, window.height() / 2), QSizeF(0, 0));
}
} // namespace

qreal MenuPlacement::topFor(qreal height) const
{
    // An upward menu hangs from its bottom edge, so its top depends on the height. With bottom 92,
    // maxHeight 120 and minTop 12, a height of 200 is cut to 120, 92 - 120 gives -28, and the top
    // becomes 12.
    return upwards ? std::max(bottom - std::min(height, maxHeight), minTop) : top;
}

bool Geometry::isWide(qreal windowWidth)
{
    return windowWidth >= wideWidth;
}

qreal Geometry::paneWidth(qreal windowWidth)
{
    // Two fifths of the window within limits: 900 gives 360 and is raised to 380, 1000 gives 400,
    // and from 1400 on it stays 560.
    return std::clamp(windowWidth * 0.4, 380.0, 560.0);
}

bool Geometry::sheetIsCard(qreal windowWidth)
{
    return windowWidth >= cardWidth;
}

qreal Geometry::cardMaxWidthFor(qreal windowWidth)
{
    return std::min(cardMaxWidth, windowWidth);
}

qreal Geometry::cardMaxHeight(qreal windowHeight, qreal topInset, qreal bottomInset)
{
    // The smaller of the two limits counts: at height 800 with insets of 60 each, 704 and 680 give
    // 680. Insets larger than the window give 0, not a negative height.
    return std::max(0.0, std::min(windowHeight * 0.88, windowHeight - topInset - bottomInset));
}

qreal Geometry::bottomSheetMaxHeight(qreal windowHeight, bool expand)
{
    return windowHeight * (expand ? 0.94 : 0.9);
}

bool Geometry::isSeparator(const QJSValue &entry)
{
    const QJSValue label = entry.property(QStringLiteral("label"));
    // Undefined and null are tested first because toString() would turn them into the words
    // "undefined" and "null", which are not empty.
    const bool noLabel = label.isUndefined() || label.isNull() || label.toString().isEmpty();
    return noLabel && !entry.property(QStringLiteral("action")).isCallable();
}

MenuPlacement Geometry::menuPlacement(const QVariant &anchor, const QSizeF &window, int items,
                                      int separators, qreal topInset, qreal bottomInset,
                                      qreal contentWidth)
{
    const qreal w = window.width();
    const qreal h = window.height();
    const QRectF a = anchorRect(anchor, window);

    MenuPlacement p;
    // The usual width is the lower limit even in a narrow window: content of 300 gets 296 in a
    // window of 320, but 260 in one of 270.
    const qreal width = std::max(menuWidth, std::min(std::ceil(contentWidth), w - 2 * menuMargin));
    p.width = width;
    // Five items and one separator make 230 + 9 + 12 = 251. In a window 800 high without insets,
    // an anchor from 560 to 600 would need 859 below, past the limit of 788; above it there is
    // room for 540, so the menu opens upwards.
    p.estimatedHeight = itemHeight * items + separatorHeight * separators + menuInsets;
    // A menu that fits nowhere whole opens to the side with more room, so less of it scrolls.
    const bool fitsBelow = a.bottom() + menuGap + p.estimatedHeight < h - bottomInset - menuMargin;
    const qreal roomBelow = h - a.bottom() - 20 - bottomInset;
    const qreal roomAbove = a.top() - 20 - topInset;
    p.upwards = !fitsBelow && (roomAbove >= p.estimatedHeight || roomAbove > roomBelow);
    // An anchor in the right half lines up right edges, so the menu grows towards the middle of
    // the window.
    p.alignRight = a.center().x() > w / 2;
    const qreal left = p.alignRight ? a.right() - width : a.left();
    // max() last: in a window narrower than the menu the left margin wins.
    p.x = std::max(menuMargin, std::min(left, w - width - menuMargin));

    if (p.upwards) {
        p.bottom = a.top() - menuGap;
        p.maxHeight = a.top() - 20 - topInset;
    } else {
        p.top = a.bottom() + menuGap;
        p.maxHeight = h - a.bottom() - 20 - bottomInset;
    }
    // The lower limit holds even where the room is smaller, which is why upward menus also need
    // minTop.
    p.maxHeight = std::clamp(p.maxHeight, menuMinHeight, menuMaxHeight);
    p.minTop = topInset + menuMargin;
    const qreal height = std::min(p.estimatedHeight, p.maxHeight);
    // topFor() reads upwards, bottom, maxHeight and minTop, so all four have to be set by now.
    if (p.upwards)
        p.top = p.topFor(height);
    else
        p.bottom = p.top + height;
    p.y = p.top;

    using O = QQuickItem::TransformOrigin;
    p.origin = p.upwards ? (p.alignRight ? O::BottomRight : O::BottomLeft)
                         : (p.alignRight ? O::TopRight : O::TopLeft);
    return p;
}

MenuPlacement Geometry::placeMenu(const QVariant &anchor, const QSizeF &window,
                                  const QJSValue &entries, qreal topInset, qreal bottomInset,
                                  qreal contentWidth)
{
    // A plain array gives a null object here and falls through to the count below.
    if (const auto *model = qobject_cast<const MenuModel *>(entries.toQObject()))
        return menuPlacement(anchor, window, model->entryCount(), model->dividerCount(), topInset,
                             bottomInset, contentWidth);
    // A value without a length counts as 0 entries, which leaves a box of just the insets.
    const int count = entries.property(QStringLiteral("length")).toInt();
    int separators = 0;
    for (int i = 0; i < count; ++i)
        separators += isSeparator(entries.property(quint32(i))) ? 1 : 0;
    return menuPlacement(anchor, window, count - separators, separators, topInset, bottomInset,
                         contentWidth);
}
