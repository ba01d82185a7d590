#include "data/library_search.h"

#include "data/library.h"
#include "data/search.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <optional>
#include <unordered_set>

namespace {
struct ItemCopy {
    Video *video = nullptr; // only a name for the answer: never read off the interface thread
    QString id;
    SearchParts parts;
    QStringList suggestedTags;
};

ItemCopy copyOf(Video *v)
{
    return {v, v->id, v->searchParts(), v->suggestedTags};
}
} // namespace

// Lives on the search thread; everything reaches it as queued calls, in the order they were
// made on the interface thread.
class SearchWorker : public QObject {
public:
    using Reply = std::function<void(quint64, quint64, const QString &, std::vector<Video *>)>;
    SearchWorker(std::shared_ptr<std::atomic<quint64>> latest, Reply reply,
                 std::function<void(quint64)> done)
        : _latest(std::move(latest)), _reply(std::move(reply)), _done(std::move(done))
    {
    }

    // Copies are on their way; questions wait for finish().
    void begin(bool clear)
    {
        _complete = false;
        if (clear) {
            _copies.clear();
            _parts.clear();
            _ids.clear();
            _slots.clear();
        }
    }

    void put(const std::vector<ItemCopy> &items)
    {
        for (const ItemCopy &c : items) {
            const auto it = _slots.constFind(c.id);
            if (it == _slots.cend()) {
                _slots.insert(c.id, _copies.size());
                _copies.push_back({c.video, c.parts.fold(), c.parts.tags, c.suggestedTags});
                _parts.push_back(c.parts);
                _ids.push_back(c.id);
                continue;
            }
            SearchIndex::Copy &copy = _copies[*it];
            copy.video = c.video;
            copy.suggestedTags = c.suggestedTags;
            // Unchanged parts keep their text, so the index has nothing to redo.
            if (_parts[*it] == c.parts)
                continue;
            _parts[*it] = c.parts;
            copy.tags = c.parts.tags;
            copy.text = c.parts.fold();
        }
    }

    void remove(const QStringList &ids)
    {
        for (const QString &id : ids) {
            const auto it = _slots.constFind(id);
            if (it == _slots.cend())
                continue;
            const size_t at = *it;
            _slots.erase(it);
            const size_t last = _copies.size() - 1;
            if (at != last) {
                _copies[at] = std::move(_copies[last]);
                _parts[at] = std::move(_parts[last]);
                _ids[at] = std::move(_ids[last]);
                _slots[_ids[at]] = at;
            }
            _copies.pop_back();
            _parts.pop_back();
            _ids.pop_back();
        }
    }

    // The copying walk `walk` has delivered every item.
    void finish(quint64 walk)
    {
        _complete = true;
        _index.prepare(_copies);
        _done(walk);
        if (_pending) {
            const Question q = *std::exchange(_pending, std::nullopt);
            query(q.ticket, q.removals, q.text);
        }
    }

    void query(quint64 ticket, quint64 removals, const QString &text)
    {
        if (ticket != _latest->load())
            return; // a newer question is on its way
        if (!_complete) {
            _pending = Question{ticket, removals, text};
            return;
        }
        const QList<Video *> found = _index.search(_copies, text);
        _reply(ticket, removals, text, std::vector<Video *>(found.begin(), found.end()));
    }

private:
    struct Question {
        quint64 ticket;
        quint64 removals;
        QString text;
    };
    std::shared_ptr<std::atomic<quint64>> _latest;
    Reply _reply;
    std::function<void(quint64)> _done;
    std::vector<SearchIndex::Copy> _copies;
    std::vector<SearchParts> _parts;
    std::vector<QString> _ids;
    QHash<QString, size_t> _slots;
    SearchIndex _index;
    bool _complete = false;
    std::optional<Question> _pending;
};

LibrarySearch::LibrarySearch(Library &library, QObject *parent)
    : QObject(parent), _library(library), _latest(std::make_shared<std::atomic<quint64>>(0))
{
    _thread.setObjectName(QStringLiteral("Mivora search"));
    _worker = new SearchWorker(
        _latest,
        [this](quint64 ticket, quint64 removals, const QString &query, std::vector<Video *> found) {
            QMetaObject::invokeMethod(
                this,
                [this, ticket, removals, query, found = std::move(found)] {
                    receive(ticket, removals, query, found);
                },
                Qt::QueuedConnection);
        },
        [this](quint64 walk) {
            QMetaObject::invokeMethod(
                this, [this, walk] { setReady(walk == _walk && !_copying); }, Qt::QueuedConnection);
        });
    _worker->moveToThread(&_thread);
    _thread.start(QThread::LowPriority);

    _slice.setSingleShot(true);
    _slice.setInterval(0);
    connect(&_slice, &QTimer::timeout, this, &LibrarySearch::copySlice);

    connect(&library, &Library::itemsReset, this, [this] {
        ++_removals;
        startCopying(true);
    });
    connect(&library, &Library::itemsRemoved, this, [this](const QStringList &ids) {
        ++_removals;
        QMetaObject::invokeMethod(_worker, [w = _worker, ids] { w->remove(ids); },
                                  Qt::QueuedConnection);
        // The items behind the copying walk moved forward: walk again from the start.
        if (_copying)
            startCopying(false);
    });
    connect(&library, &Library::itemsInserted, this,
            [this](const QStringList &ids) { copyItems(_library.byIds(ids)); });
    connect(&library, &Library::itemsUpdated, this, [this](const QStringList &ids) {
        if (ids.isEmpty())
            startCopying(false);
        else
            copyItems(_library.byIds(ids));
    });
    startCopying(true);
}

LibrarySearch::~LibrarySearch()
{
    _thread.quit();
    _thread.wait();
    delete _worker;
}

void LibrarySearch::startCopying(bool clear)
{
    _cursor = 0;
    _copying = true;
    ++_walk;
    setReady(false);
    QMetaObject::invokeMethod(_worker, [w = _worker, clear] { w->begin(clear); },
                              Qt::QueuedConnection);
    copySlice();
}

void LibrarySearch::refreshAll()
{
    startCopying(false);
}

void LibrarySearch::copySlice()
{
    const auto &videos = _library.videos();
    QElapsedTimer clock;
    clock.start();
    auto batch = std::make_shared<std::vector<ItemCopy>>();
    while (_cursor < videos.size()) {
        batch->push_back(copyOf(videos[_cursor++].get()));
        if (batch->size() % 128 == 0 && clock.elapsed() >= sliceMs)
            break;
    }
    const bool last = _cursor >= videos.size();
    QMetaObject::invokeMethod(
        _worker,
        [w = _worker, batch, last, walk = _walk] {
            w->put(*batch);
            if (last)
                w->finish(walk);
        },
        Qt::QueuedConnection);
    if (last)
        _copying = false;
    else
        _slice.start();
}

void LibrarySearch::copyItems(const QList<Video *> &items)
{
    if (items.isEmpty())
        return;
    auto batch = std::make_shared<std::vector<ItemCopy>>();
    batch->reserve(items.size());
    for (Video *v : items)
        batch->push_back(copyOf(v));
    QMetaObject::invokeMethod(_worker, [w = _worker, batch] { w->put(*batch); },
                              Qt::QueuedConnection);
}

void LibrarySearch::ask(const QString &query)
{
    const quint64 ticket = ++*_latest;
    QMetaObject::invokeMethod(
        _worker, [w = _worker, ticket, removals = _removals, query] { w->query(ticket, removals, query); },
        Qt::QueuedConnection);
}

void LibrarySearch::receive(quint64 ticket, quint64 removals, const QString &query,
                            const std::vector<Video *> &found)
{
    if (ticket != _latest->load())
        return;
    if (removals != _removals) {
        // Items went away since the question: its answer may name them.
        ask(query);
        return;
    }
    const auto &videos = _library.videos();
    QList<Video *> out;
    out.reserve(qsizetype(found.size()));
    if (found.size() == videos.size()) {
        for (const auto &v : videos)
            out.append(v.get());
    } else if (!found.empty()) {
        const std::unordered_set<Video *> matched(found.begin(), found.end());
        for (const auto &v : videos) {
            if (matched.count(v.get()))
                out.append(v.get());
        }
    }
    Q_EMIT answered(query, out);
}

void LibrarySearch::setReady(bool ready)
{
    if (_ready == ready)
        return;
    _ready = ready;
    Q_EMIT readyChanged();
}
