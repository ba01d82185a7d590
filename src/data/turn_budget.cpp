/*
 * Gives the slices of one event loop turn a common deadline and runs postponed jobs from a
 * zero-interval timer. The first slice() of a turn fixes its end, and the dispatcher's signals
 * close the turn again. later() fills the queue that serve() empties until the time is spent;
 * requests made meanwhile are held apart and merged in afterwards.
 */
#include "data/turn_budget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>

TurnBudget &TurnBudget::here()
{
    // The pointer clears itself when the budget is destroyed, with the application or after its
    // thread finished, so a later call makes a new one.
    thread_local QPointer<TurnBudget> budget;
    if (!budget) {
        QThread *thread = QThread::currentThread();
        QCoreApplication *app = QCoreApplication::instance();
        budget = new TurnBudget(app && app->thread() == thread ? app : nullptr);
        if (!budget->parent())
            connect(thread, &QThread::finished, budget, &QObject::deleteLater);
    }
    return *budget;
}

TurnBudget::TurnBudget(QObject *parent) : QObject(parent), _timer(this)
{
    setObjectName(QStringLiteral("TurnBudget"));
    _timer.setSingleShot(true);
    _timer.setInterval(0);
    connect(&_timer, &QTimer::timeout, this, &TurnBudget::serve);
    watchTurns();
}

void TurnBudget::watchTurns()
{
    // Tried again from slice(), since the thread may have no dispatcher yet when the budget is
    // made.
    if (_turnBegins[0])
        return;
    // A turn begins where the loop goes back for events (or would wait for them).
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    const auto begin = [this] { _turnOpen = false; };
    _turnBegins[0] = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, begin);
    _turnBegins[1] = connect(dispatcher, &QAbstractEventDispatcher::awake, this, begin);
}

QDeadlineTimer TurnBudget::slice(int maxMs)
{
    watchTurns();
    if (!_turnOpen) {
        _turnOpen = true;
        // With 4 ms a turn, slice(3) at 0 ends at 3; another slice(3) at 3 is cut to end at 4, and
        // one at 5 has already expired.
        _turnEnd = QDeadlineTimer(_turnMs);
    }
    return std::min(QDeadlineTimer(maxMs), _turnEnd);
}

void TurnBudget::later(QObject *owner, std::function<void()> next, bool first)
{
    for (std::deque<Waiting> *queue : {&_waiting, &_asked}) {
        const auto it = std::find_if(queue->begin(), queue->end(),
                                     [owner](const Waiting &w) { return w.owner.data() == owner; });
        if (it == queue->end())
            continue;
        if (!first) {
            // The entry stays in its queue with its `first` flag, so one still in `_waiting`
            // during serve() can run the newer `next` in this very turn.
            it->next = std::move(next);
            return;
        }
        queue->erase(it);
        break;
    }
    // Asked while the queue is served: from the next turn on.
    std::deque<Waiting> &queue = _serving ? _asked : _waiting;
    if (first)
        queue.push_front({owner, std::move(next), true});
    else
        queue.push_back({owner, std::move(next), false});
    if (!_timer.isActive())
        _timer.start();
}

void TurnBudget::cancel(QObject *owner)
{
    for (std::deque<Waiting> *queue : {&_waiting, &_asked})
        std::erase_if(*queue, [owner](const Waiting &w) { return w.owner.data() == owner; });
}

bool TurnBudget::waiting(const QObject *owner) const
{
    for (const std::deque<Waiting> *queue : {&_waiting, &_asked})
        if (std::any_of(queue->begin(), queue->end(),
                        [owner](const Waiting &w) { return w.owner.data() == owner; }))
            return true;
    return false;
}

void TurnBudget::serve()
{
    _serving = true;
    while (!_waiting.empty() && !(_turnOpen && _turnEnd.hasExpired())) {
        // Taken out before it runs, because `next` may call later() or cancel() and change the
        // queue.
        Waiting w = std::move(_waiting.front());
        _waiting.pop_front();
        if (w.owner)
            w.next();
        if (w.first)
            break;
    }
    _serving = false;
    // Who asked again while being served waits behind those that did not get their turn.
    std::deque<Waiting> asked = std::exchange(_asked, {});
    // Backwards, as each push_front() reverses the order: A, B goes in as B, then A, and A is
    // served first again.
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
        if (it->first)
            _waiting.push_front(std::move(*it));
    for (Waiting &w : asked)
        if (!w.first)
            _waiting.push_back(std::move(w));
    if (!_waiting.empty())
        _timer.start();
}
