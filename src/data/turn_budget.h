#pragma once

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

// The interface thread's time for work done in slices (counts, walks and copies of the
// library), shared by every such job per turn of the event loop. Each job's slice alone is
// short, but jobs started by one change run side by side, and their slices would add up in
// one turn and hold a frame back. A slice asks here for its deadline, and a job that goes
// on later waits here in one queue, served in order, so that no job is always last.
class TurnBudget : public QObject {
public:
    // What all slices of one turn may take together: with the frame's own work and a sync
    // with the render thread, a turn stays well inside one frame.
    static constexpr int defaultTurnMs = 4;

    // The calling thread's budget.
    static TurnBudget &here();

    // The deadline of a slice of at most maxMs that starts now, cut to what this turn has
    // left: already expired when the turn is spent.
    QDeadlineTimer slice(int maxMs);
    // Runs `next` on a later turn, after the jobs already waiting (first: before them and
    // alone in its turn, for work that wants a turn's whole budget, such as a change whose
    // listeners have work of their own), unless the owner is gone by then. An owner
    // waits at most once: asking again keeps its place and runs the newer `next`.
    void later(QObject *owner, std::function<void()> next, bool first = false);
    // The owner no longer waits.
    void cancel(QObject *owner);
    bool waiting(const QObject *owner) const;
    // True while a waiting job runs: work it sets off should wait its turn too.
    bool serving() const { return _serving; }

    int turnMs() const { return _turnMs; }
    // Tests make turns short, so that a small library takes several.
    void setTurnMs(int ms) { _turnMs = ms; }

private:
    explicit TurnBudget(QObject *parent);
    void watchTurns();
    void serve();

    struct Waiting {
        QPointer<QObject> owner;
        std::function<void()> next;
        bool first = false;
    };
    std::deque<Waiting> _waiting;
    std::deque<Waiting> _asked; // while serving
    bool _serving = false;
    QTimer _timer;
    QMetaObject::Connection _turnBegins[2];
    QDeadlineTimer _turnEnd;
    bool _turnOpen = false;
    int _turnMs = defaultTurnMs;
};
