/*
 * Keeps two lists, the queue as it was given and the order in which it plays, plus an index into
 * the order. Arranging and toggling shuffle rebuild the order from the queue, while stepping and
 * the end of an item only move the index. When an item becomes current, it is marked watched in
 * the library before changed() goes out, so listeners already see the updated item. With an empty
 * order the index rests at 0 and the current id is empty.
 */
#include "ui/detail/now_playing_queue.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

NowPlayingQueue::NowPlayingQueue(Library &library, Clock clock, Random random, QObject *parent)
    : QObject(parent), _library(library), _clock(std::move(clock)), _random(std::move(random))
{
    if (!_clock)
        _clock = [] { return QDateTime::currentDateTime(); };
    if (!_random)
        _random = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
}

QString NowPlayingQueue::currentId() const
{
    return _index >= 0 && _index < _order.size() ? _order.at(_index) : QString();
}

QString NowPlayingQueue::positionText() const
{
    return L10n::trf(QStringLiteral("{i} из {n}"),
                     {{QStringLiteral("i"), _index + 1}, {QStringLiteral("n"), _order.size()}});
}

void NowPlayingQueue::arrange(const QStringList &queue, const QString &startId, bool shuffle)
{
    _queue = queue;
    _shuffle = shuffle;
    build(startId);
    // A start id that is not in the queue gives -1 here, which becomes 0, so the first item of the
    // order starts instead.
    _index = std::max<int>(0, int(_order.indexOf(startId)));
    markWatched();
    Q_EMIT changed();
}

void NowPlayingQueue::build(const QString &keepFirst)
{
    _order = _queue;
    if (!_shuffle)
        return;
    // Put back below only if it was really in the queue, so an unknown id never enters the order.
    const bool had = _order.removeOne(keepFirst);
    // Fisher–Yates over the rest.
    for (int i = int(_order.size()) - 1; i > 0; --i)
        _order.swapItemsAt(i, _random(i + 1));
    if (had)
        _order.prepend(keepFirst);
}

bool NowPlayingQueue::go(int step)
{
    const int target = _index + step;
    if (target < 0 || target >= _order.size())
        return false;
    _index = target;
    markWatched();
    Q_EMIT changed();
    return true;
}

NowPlayingQueue::End NowPlayingQueue::ended()
{
    if (_repeat)
        return End::replay;
    return go(1) ? End::next : End::stop;
}

void NowPlayingQueue::toggleShuffle()
{
    const QString current = currentId();
    _shuffle = !_shuffle;
    // Turning shuffle off restores the queue's order: with queue A, B, C and C playing first, the
    // index goes from 0 to 2. The item stays the same, so it is not marked watched again.
    build(current);
    _index = std::max<int>(0, int(_order.indexOf(current)));
    Q_EMIT changed();
}

void NowPlayingQueue::toggleRepeat()
{
    _repeat = !_repeat;
    Q_EMIT changed();
}

bool NowPlayingQueue::dropMissing()
{
    const QString current = currentId();
    const auto missing = [this](const QString &id) { return !_library.byId(id); };
    const qsizetype before = _order.size();
    // The queue is pruned too, otherwise the next shuffle toggle would bring the removed ids back.
    _queue.removeIf(missing);
    // Positions before the current one that vanish move it forward.
    int index = _index;
    for (int i = 0; i < _index && i < _order.size(); ++i) {
        if (missing(_order.at(i)))
            --index;
    }
    _order.removeIf(missing);
    if (_order.size() == before)
        return false;
    // At index 3 with positions 0 and 2 gone, the index becomes 1. If the current item itself
    // vanished, its follower now has that place, and the clamp covers a vanished tail.
    _index = std::clamp(index, 0, std::max<int>(0, int(_order.size()) - 1));
    const bool moved = currentId() != current;
    if (moved)
        markWatched();
    Q_EMIT changed();
    return moved;
}

void NowPlayingQueue::markWatched()
{
    if (Video *v = _library.byId(currentId())) {
        v->isWatched = true;
        v->lastOpenedAt = _clock();
        _library.changed(v);
    }
}

QString NowPlayingQueue::momentTime(double position)
{
    // NaN and infinity count as 0, and so does a negative position.
    const double second = std::isfinite(position) ? std::floor(std::max(0.0, position)) : 0;
    return Fmt::duration(second).value_or(QStringLiteral("0:00"));
}

QString NowPlayingQueue::noteWithMoment(const QString &note, double position)
{
    const QString t = momentTime(position) + QStringLiteral(" — ");
    if (note.trimmed().isEmpty())
        return t;
    QString kept = note;
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + u'\n' + t;
}

QString NowPlayingQueue::markMoment(double position)
{
    Video *v = _library.byId(currentId());
    if (!v)
        return {};
    v->note = noteWithMoment(v->note, position);
    _library.changed(v);
    return L10n::trf(QStringLiteral("Момент {t} добавлен в заметку"),
                     {{QStringLiteral("t"), momentTime(position)}});
}

QString NowPlayingQueue::sleepLabel(const std::optional<QTime> &firesAt)
{
    if (!firesAt)
        return L10n::tr(QStringLiteral("Таймер сна"));
    return L10n::trf(QStringLiteral("Выключится в {t}"),
                     {{QStringLiteral("t"), firesAt->toString(QStringLiteral("H:mm"))}});
}
