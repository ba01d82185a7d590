/*
 * Keeps the area equal to the target's rectangle in backdrop coordinates, widened by the margin.
 * Each setter stores its input, announces it and calls follow; watch also ties follow to the
 * frames of the target's current window.
 */
#include "ui/backdrop_area.h"

#include <QQuickWindow>

void BackdropArea::setTarget(QQuickItem *item)
{
    if (_target == item)
        return;
    disconnect(_targetWindow);
    _target = item;
    if (item)
        _targetWindow = connect(item, &QQuickItem::windowChanged, this, &BackdropArea::watch);
    // windowChanged reports later moves only, so the window the target already has is watched
    // here.
    watch(item ? item->window() : nullptr);
    Q_EMIT inputsChanged();
    follow();
}

void BackdropArea::setBackdrop(QQuickItem *item)
{
    if (_backdrop == item)
        return;
    _backdrop = item;
    Q_EMIT inputsChanged();
    follow();
}

void BackdropArea::setMargin(qreal margin)
{
    if (qFuzzyCompare(_margin, margin))
        return;
    _margin = margin;
    Q_EMIT inputsChanged();
    follow();
}

void BackdropArea::watch(QQuickWindow *window)
{
    disconnect(_frames);
    // Emitted on the interface thread before each frame's polish and sync, so the grab of
    // that same frame takes the new area.
    if (window)
        _frames = connect(window, &QQuickWindow::afterAnimating, this, &BackdropArea::follow);
}

void BackdropArea::follow()
{
    if (!_target || !_backdrop || !_target->isVisible())
        return;
    const QPointF at = _target->mapToItem(_backdrop, QPointF(0, 0));
    // A 200 by 40 target at (100, 50) with margin 10 gives (90, 40) and 220 by 60.
    const QRectF area(at.x() - _margin, at.y() - _margin, _target->width() + 2 * _margin,
                      _target->height() + 2 * _margin);
    if (area == _area)
        return;
    _area = area;
    Q_EMIT areaChanged();
}
