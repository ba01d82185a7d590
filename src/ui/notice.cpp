/*
 * Runs the life of the single shared banner: show() fills it and starts the timer, leave() begins
 * the exit, and clear() ends it once the host reports back. The host count decides whether a
 * banner may appear at all.
 */
#include "ui/notice.h"

#include <QQmlEngine>

Notice::Notice(QObject *parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(defaultHideAfter);
    connect(&_timer, &QTimer::timeout, this, &Notice::leave);
}

Notice *Notice::instance()
{
    static Notice *notice = new Notice;
    return notice;
}

Notice *Notice::create(QQmlEngine *, QJSEngine *)
{
    Notice *notice = instance();
    // Without this the QML engine could take ownership and delete an object that C++ callers still
    // use.
    QQmlEngine::setObjectOwnership(notice, QQmlEngine::CppOwnership);
    return notice;
}

void Notice::setHideAfter(int ms)
{
    if (ms == _timer.interval())
        return;
    _timer.setInterval(ms);
    Q_EMIT hideAfterChanged();
}

void Notice::show(const QString &text, const QString &icon)
{
    if (_hosts == 0)
        return;
    _timer.stop();
    // A new number makes late exit reports void: if banner 3 reports after banner 4 has appeared,
    // exitFinished() ignores it.
    ++_serial;
    _text = text;
    _icon = icon.isEmpty() ? QStringLiteral("checkmark") : icon;
    _shown = true;
    _leaving = false;
    Q_EMIT changed();
    _timer.start();
}

void Notice::exitFinished(int serial)
{
    if (serial == _serial && _leaving)
        clear();
}

void Notice::attachHost()
{
    ++_hosts;
}

void Notice::detachHost()
{
    if (_hosts > 0)
        --_hosts;
    // Nobody is left to play the exit animation and report back.
    if (_hosts == 0 && _shown)
        clear();
}

void Notice::leave()
{
    if (!_shown)
        return;
    if (_hosts == 0) {
        clear();
        return;
    }
    _leaving = true;
    Q_EMIT changed();
}

void Notice::clear()
{
    _timer.stop();
    _shown = false;
    _leaving = false;
    Q_EMIT changed();
}
