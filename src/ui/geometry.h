#pragma once

#include <QJSValue>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqml.h>

// Where a glass menu goes: the box's left edge, its top when it opens downwards or its
// bottom when it opens upwards, the most it may grow to, and the corner it grows from.
struct MenuPlacement {
    Q_GADGET
    QML_VALUE_TYPE(menuPlacement)
    Q_PROPERTY(qreal x MEMBER x)
    Q_PROPERTY(qreal y MEMBER y)
    Q_PROPERTY(qreal top MEMBER top)
    Q_PROPERTY(qreal bottom MEMBER bottom)
    Q_PROPERTY(qreal width MEMBER width)
    Q_PROPERTY(qreal maxHeight MEMBER maxHeight)
    Q_PROPERTY(qreal estimatedHeight MEMBER estimatedHeight)
    Q_PROPERTY(bool upwards MEMBER upwards)
    Q_PROPERTY(bool alignRight MEMBER alignRight)
    // An Item.TransformOrigin value: the corner nearest the anchor.
    Q_PROPERTY(int origin MEMBER origin)

public:
    qreal x = 0;
    // The top edge for the estimated height (cut to maxHeight); top is the same.
    qreal y = 0;
    qreal top = 0;
    // Upwards: the edge facing the anchor, which stays put whatever the real height.
    qreal bottom = 0;
    qreal width = 0;
    qreal maxHeight = 0;
    qreal estimatedHeight = 0;
    bool upwards = false;
    bool alignRight = false;
    int origin = 0;
    // An upward menu cut to its minimum height may not fit above a high anchor; it then
    // slides down over the anchor rather than leave the window.
    qreal minTop = 0;

    // The top edge of a menu box of the given height.
    Q_INVOKABLE qreal topFor(qreal height) const;
};

// Window-size rules shared by the shell, the sheets and the menus.
class Geometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qreal wideWidth = 900;
    static constexpr qreal cardWidth = 700;
    static constexpr qreal cardMaxWidth = 540;
    static constexpr qreal menuWidth = 260;

    using QObject::QObject;

    // The window is wide enough for the sidebar and the detail pane.
    Q_INVOKABLE static bool isWide(qreal windowWidth);
    // The width of an open detail pane.
    Q_INVOKABLE static qreal paneWidth(qreal windowWidth);

    // Sheets are centred cards from this width on, bottom sheets below it.
    Q_INVOKABLE static bool sheetIsCard(qreal windowWidth);
    Q_INVOKABLE static qreal cardMaxWidthFor(qreal windowWidth);
    Q_INVOKABLE static qreal cardMaxHeight(qreal windowHeight, qreal topInset = 0,
                                           qreal bottomInset = 0);
    Q_INVOKABLE static qreal bottomSheetMaxHeight(qreal windowHeight, bool expand = false);

    // A menu entry with neither a label nor an action draws as a separator line.
    Q_INVOKABLE static bool isSeparator(const QJSValue &entry);

    // anchor: a point (a right click), a rectangle (the calling control, in window
    // coordinates) or anything else for the window's centre.
    // contentWidth: what the widest row needs; the menu grows past its usual width for it,
    // as far as the window allows.
    Q_INVOKABLE static MenuPlacement menuPlacement(const QVariant &anchor, const QSizeF &window,
                                                   int items, int separators, qreal topInset = 0,
                                                   qreal bottomInset = 0, qreal contentWidth = 0);
    // The same, counting the items and separators of a list of menu entries.
    Q_INVOKABLE static MenuPlacement placeMenu(const QVariant &anchor, const QSizeF &window,
                                               const QJSValue &entries, qreal topInset = 0,
                                               qreal bottomInset = 0, qreal contentWidth = 0);
};
