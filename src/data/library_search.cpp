/*
 * Feeds a SearchWorker on its own thread with copies of the library's items and relays its answers
 * as signals. Everything for the worker goes as a queued call, so puts, removals, orders and
 * questions reach it in the order they were made here. Its callbacks run on the search thread and
 * post themselves back, which lets _ready, _walk, _removals and _cursor stay plain fields of this
 * object's thread; only _latest and _queued are shared atomics. A copying walk begins in
 * startCopying and ends when the worker's report for that same walk comes back.
 */
#include "data/library_search.h"

#include "data/search_worker.h"
#include "data/turn_budget.h"

#include <QLoggingCategory>
#include <QSemaphore>
#include <QThreadPool>

namespace {
// Off by default; the start-up benchmark turns it on to see when search is ready.
Q_LOGGING_CATEGORY(lcSearch, "mivora.search", QtWarningMsg)
} // namespace

LibrarySearch::LibrarySearch(Library &library, QObject *parent)
    : QObject(parent), _library(library), _latest(std::make_shared<std::atomic<quint64>>(0)),
      _queued(std::make_shared<std::atomic<int>>(0))
{
    _thread.setObjectName(QStringLiteral("Mivora search"));
    // Created without a QObject parent, since moveToThread refuses an object that has one; the
    // destructor deletes it instead.
    _worker = new SearchWorker(
        _latest,
        [this](quint64 ticket, quint64 removals, const QString &query, LibrarySort sort,
               QList<ItemRef> found) {
            QMetaObject::invokeMethod(
                this,
                [this, ticket, removals, query, sort, found = std::move(found)] {
                    receive(ticket, removals, query, sort, found);
                },
                Qt::QueuedConnection);
        },
        [this](CategoryCounts categories, QStringList tags) {
            QMetaObject::invokeMethod(
                this,
                [this, categories = std::move(categories), tags = std::move(tags)] {
                    Q_EMIT counted(categories, tags);
                },
                Qt::QueuedConnection);
        },
        [this](quint64 walk) {
            // The report may arrive late: if walk 1 finishes but refreshAll has since raised _walk
            // to 2, the comparison fails and the index stays not ready.
            QMetaObject::invokeMethod(
                this, [this, walk] { setReady(walk == _walk && !_copying); }, Qt::QueuedConnection);
        });
    _worker->moveToThread(&_thread);
    _thread.start(QThread::LowPriority);

    _slice.setSingleShot(true);
    _slice.setInterval(0);
    connect(&_slice, &QTimer::timeout, this, &LibrarySearch::copySlice);

    // Raising _removals first makes receive repeat any question whose answer was worked out before
    // the reset.
    connect(&library, &Library::itemsReset, this, [this] {
        ++_removals;
        startCopying(true);
    });
    connect(&library, &Library::itemsRemoved, this, [this](const QStringList &ids) {
        ++_removals;
        QMetaObject::invokeMethod(
            _worker, [w = _worker, ids] { w->remove(ids); }, Qt::QueuedConnection);
        // The items behind the copying walk moved forward: walk again from the start.
        if (_copying)
            startCopying(false);
    });
    // No new walk is needed here. An insertion before _cursor only shifts items up, so the walk
    // may copy some twice but skips none, and the newcomers themselves are sent by this call.
    connect(&library, &Library::itemsInserted, this,
            [this](const QStringList &ids) { copyItems(_library.byIds(ids)); });
    // An empty id list is taken to mean that any item may have changed, so everything is copied
    // again without clearing the worker first.
    connect(&library, &Library::itemsUpdated, this, [this](const QStringList &ids) {
        if (ids.isEmpty())
            startCopying(false);
        else
            copyItems(_library.byIds(ids));
    });
    // Every change ends here: items may have moved.
    connect(&library, &Library::libraryChanged, this, &LibrarySearch::sendOrder);
    // Made before the window, with the library loaded: the first copy is taken at once, so
    // that the search thread folds and indexes while the screens are made and first drawn,
    // rather than waiting for slices between frames.
    startCopying(true, library.loaded());
}

// The thread must have ended before the worker is deleted, because queued calls use it through a
// raw pointer. Calls still pending for it are discarded with it.
LibrarySearch::~LibrarySearch()
{
    _thread.quit();
    _thread.wait();
    delete _worker;
}

// The new walk number is set before anything is posted, so a finish from an earlier walk no longer
// counts. begin must be queued ahead of the walk's first put.
void LibrarySearch::startCopying(bool clear, bool atOnce)
{
    _cursor = 0;
    _copying = true;
    ++_walk;
    setReady(false);
    QMetaObject::invokeMethod(
        _worker,
        [w = _worker, clear, titles = categoryTitles(), count = _library.videos().size()] {
            w->begin(clear, titles, count);
        },
        Qt::QueuedConnection);
    sendOrder();
    if (atOnce)
        copyAllNow();
    else
        copySlice();
}

void LibrarySearch::refreshAll()
{
    startCopying(false);
}

void LibrarySearch::copyAllNow()
{
    // Spread over the pool's threads while this one waits: nothing changes a record
    // meanwhile, and reading records from several threads at once is safe.
    const auto &videos = _library.videos();
    // The division rounds up: 10,000 videos give 3 runs, places 0 to 4095, 4096 to 8191 and 8192
    // to 9999.
    constexpr size_t run = 4096;
    const size_t runs = (videos.size() + run - 1) / run;
    std::vector<std::shared_ptr<std::vector<ItemCopy>>> batches(runs);
    QSemaphore copied;
    for (size_t r = 0; r < runs; ++r) {
        QThreadPool::globalInstance()->start([&videos, &batches, &copied, r] {
            const size_t end = std::min(videos.size(), (r + 1) * run);
            auto batch = std::make_shared<std::vector<ItemCopy>>();
            batch->reserve(end - r * run);
            for (size_t i = r * run; i < end; ++i)
                batch->push_back(copyOf(videos[i].get()));
            // Each task fills only its own slot, so the vector needs no lock; the release
            // afterwards makes the slot visible to the waiting thread.
            batches[r] = std::move(batch);
            copied.release();
        });
    }
    // The tasks refer to locals of this function, so it may not go on before every run is
    // released. An empty library has no runs and passes straight through to finish.
    copied.acquire(int(runs));
    _cursor = videos.size();
    _copying = false;
    const quint64 walk = _walk;
    for (size_t r = 0; r < runs; ++r) {
        // All runs are counted at once, even beyond maxQueued, so the slices of a walk started
        // soon after wait until the worker has caught up.
        ++*_queued;
        QMetaObject::invokeMethod(
            _worker,
            [w = _worker, batch = std::move(batches[r]), queued = _queued] {
                w->put(*batch);
                batch->clear();
                --*queued;
            },
            Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        _worker, [w = _worker, walk] { w->finish(walk); }, Qt::QueuedConnection);
}

// Builds a new vector each time, so the worker reads a snapshot and not the library's own
// container, which may change meanwhile.
void LibrarySearch::sendOrder()
{
    const auto &videos = _library.videos();
    auto order = std::make_shared<std::vector<Video *>>();
    order->reserve(videos.size());
    for (const auto &v : videos)
        order->push_back(v.get());
    QMetaObject::invokeMethod(
        _worker, [w = _worker, order = Order(std::move(order))] { w->order(order); },
        Qt::QueuedConnection);
}

void LibrarySearch::copySlice()
{
    if (!_copying)
        return; // taken at once meanwhile
    TurnBudget &budget = TurnBudget::here();
    if (_queued->load() >= maxQueued) {
        // Waits for the worker rather than coming back every turn.
        budget.cancel(this);
        _slice.start(1);
        return;
    }
    const auto &videos = _library.videos();
    const QDeadlineTimer deadline = budget.slice(sliceMs);
    auto batch = std::make_shared<std::vector<ItemCopy>>();
    while (_cursor < videos.size()) {
        batch->push_back(copyOf(videos[_cursor++].get()));
        // The clock is read once per 64 items, so even a slice whose time is already up moves
        // forward. With 130 items and an expired deadline the slices hold 64, 64 and 2.
        if (batch->size() % 64 == 0 && deadline.hasExpired())
            break;
    }
    // Taken from the cursor, not from how the loop ended: a break on the very last item still
    // closes the walk.
    const bool last = _cursor >= videos.size();
    ++*_queued;
    QMetaObject::invokeMethod(
        _worker,
        [w = _worker, batch, last, walk = _walk, queued = _queued] {
            w->put(*batch);
            // The copies are dropped before the count falls, so _queued does not admit a new slice
            // while this one still takes up memory.
            batch->clear();
            --*queued;
            if (last)
                w->finish(walk);
        },
        Qt::QueuedConnection);
    if (last) {
        _copying = false;
        budget.cancel(this);
    } else {
        // Stops the retry timer, so that it does not run a slice besides the one handed to the
        // budget.
        _slice.stop();
        budget.later(this, [this] { copySlice(); });
    }
}

// These batches are not counted in _queued, so edits go out at once even while the walk is held
// back.
void LibrarySearch::copyItems(const QList<Video *> &items)
{
    if (items.isEmpty())
        return;
    auto batch = std::make_shared<std::vector<ItemCopy>>();
    batch->reserve(items.size());
    for (Video *v : items)
        batch->push_back(copyOf(v));
    QMetaObject::invokeMethod(
        _worker, [w = _worker, batch] { w->put(*batch); }, Qt::QueuedConnection);
}

void LibrarySearch::ask(const QString &query, LibrarySort sort)
{
    // The worker holds the same counter and can see that an older question is outdated. After two
    // quick calls with tickets 1 and 2, receive drops the answer to 1.
    const quint64 ticket = ++*_latest;
    QMetaObject::invokeMethod(
        _worker,
        [w = _worker, ticket, removals = _removals, query, sort] {
            w->query(ticket, removals, query, sort);
        },
        Qt::QueuedConnection);
}

void LibrarySearch::release(QList<ItemRef> rows)
{
    // The list is moved into the message, leaving no hold here, and is emptied when the call runs
    // on the worker's thread.
    QMetaObject::invokeMethod(
        _worker, [rows = std::move(rows)]() mutable { rows = {}; }, Qt::QueuedConnection);
}

void LibrarySearch::askCounts(int maxTags)
{
    QMetaObject::invokeMethod(
        _worker, [w = _worker, maxTags] { w->counts(maxTags); }, Qt::QueuedConnection);
}

void LibrarySearch::receive(quint64 ticket, quint64 removals, const QString &query,
                            LibrarySort sort, const QList<ItemRef> &found)
{
    if (ticket != _latest->load())
        return;
    // The repeated question gets a new ticket, and nothing is emitted until its answer arrives.
    if (removals != _removals) {
        // Items went away since the question: its answer may name them.
        ask(query, sort);
        return;
    }
    Q_EMIT answered(query, found, sort);
}

void LibrarySearch::setReady(bool ready)
{
    if (_ready == ready)
        return;
    _ready = ready;
    if (ready)
        qCDebug(lcSearch) << "search index ready";
    Q_EMIT readyChanged();
}
