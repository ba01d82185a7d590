#pragma once

// The search thread's half of LibrarySearch: the copies of the items, the index over their
// words and the answers. Only library_search.cpp includes it.

#include "data/library_search.h"

#include "core/category.h"
#include "data/library.h"
#include "data/search.h"

#include <QHash>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace {
// What one item gives the worker. Only plain fields are read here, so that taking a copy
// costs little more than sharing its strings; everything derived is worked out on the worker.
struct ItemCopy {
    Video *video = nullptr; // only a name for the answer: never read off the interface thread
    QString id;
    SearchParts parts; // without the category title, which needs the worker's table
    QString categoryName;
    QStringList suggestedTags;
    QString displayTitle;
    qint64 created = 0;
    double duration = 0;
};

ItemCopy copyOf(Video *v)
{
    return {v,
            v->id,
            {v->title, v->author, v->summary, v->note, v->tags, v->aiSummary, v->source, v->url,
             QString(), v->customCategory},
            v->categoryName,
            v->suggestedTags,
            v->displayTitle(),
            v->createdAt.toMSecsSinceEpoch(),
            v->duration.value_or(0)};
}

// The built-in categories' titles by name, in the language of the moment.
using CategoryTitles = QHash<QString, QString>;
CategoryTitles categoryTitles()
{
    CategoryTitles out;
    for (const ItemCategory c : ItemCategories::all())
        out.insert(ItemCategories::name(c), ItemCategories::title(c));
    return out;
}

using Order = std::shared_ptr<const std::vector<Video *>>;
} // namespace

// Lives on the search thread; everything reaches it as queued calls, in the order they were
// made on the interface thread.
class SearchWorker : public QObject {
public:
    using Reply =
        std::function<void(quint64, quint64, const QString &, LibrarySort, QList<ItemRef>)>;
    using Counts = std::function<void(LibrarySearch::CategoryCounts, QStringList)>;
    SearchWorker(std::shared_ptr<std::atomic<quint64>> latest, Reply reply, Counts counts,
                 std::function<void(quint64)> done)
        : _latest(std::move(latest)), _reply(std::move(reply)), _counts(std::move(counts)),
          _done(std::move(done))
    {
    }

    // Copies of `count` items are on their way; questions wait for finish().
    void begin(bool clear, const CategoryTitles &titles, size_t count)
    {
        _complete = false;
        _titles = titles;
        if (clear) {
            _items.clear();
            _copies.clear();
            _refs.clear();
            _slots.clear();
            _byVideo.clear();
            _orderedSlots.clear();
            _folded.clear();
            _untitled.clear();
            _categoryKeys = {QString()};
            _categoryIds = {{QString(), 0}};
            _ranked = false;
            _orderDirty = true;
        }
        // Growing by doubling would hold the old and the new array at once, and leave up to
        // half of the new one unused.
        _items.reserve(count);
        _copies.reserve(count);
        _refs.reserve(count);
        _index.expect(count);
    }

    // Takes the copies' fields over: moving them saves touching every string's count, which
    // lies in memory another thread last wrote.
    void put(std::vector<ItemCopy> &items)
    {
        std::vector<size_t> refold; // items whose search text is to be made again
        for (ItemCopy &c : items) {
            SearchParts parts = std::move(c.parts);
            parts.categoryTitle = !parts.customCategory.isEmpty() ? parts.customCategory
                                                                  : _titles.value(c.categoryName);
            // The copy holds the tags, for tag queries; the parts lend them when folding.
            QStringList tags = std::exchange(parts.tags, {});
            const auto it = _slots.constFind(c.id);
            size_t at;
            if (it == _slots.cend()) {
                at = _items.size();
                _slots.insert(c.id, at);
                _items.push_back({});
                _copies.push_back({});
                // An id of our own: answers share it 100,000 times, and strings made one after
                // another lie together in memory rather than scattered over the library's.
                _refs.push_back({QString(c.id.constData(), c.id.size()), nullptr});
                _ranked = false;
            } else {
                at = *it;
                if (shownTitle(at) != c.displayTitle)
                    _ranked = false;
            }
            Item &item = _items[at];
            SearchIndex::Copy &copy = _copies[at];
            if (copy.video && copy.video != c.video) {
                const auto old = _byVideo.find(copy.video);
                if (old != _byVideo.end() && old->second == at)
                    _byVideo.erase(old);
            }
            _byVideo[c.video] = at;
            copy.video = c.video;
            _refs[at].video = c.video;
            copy.suggestedTags = std::move(c.suggestedTags);
            item.category =
                categoryOf(parts.customCategory.isEmpty()
                               ? c.categoryName
                               : CustomCategoryPrefix.toString() + parts.customCategory);
            item.created = c.created;
            item.duration = c.duration;
            // The shown title is the item's own where it has one, and that the parts hold.
            if (parts.title.isEmpty())
                _untitled[at] = std::move(c.displayTitle);
            else
                _untitled.erase(at);
            // Unchanged parts keep their text, so the index has nothing to redo.
            if (!copy.version || item.parts != parts || copy.tags != tags) {
                copy.tags = std::move(tags);
                copy.version = ++_versions;
                item.parts = std::move(parts);
                _folded.erase(at); // made again from the new parts when asked
                refold.push_back(at);
            }
        }
        // The copies lined up in library order hold the old texts.
        _orderDirty = true;
        // While a walk delivers, the texts are left for its end: the index then folds and
        // splits them all at once on the pool's threads, and holds no folded text meanwhile.
        if (!_complete)
            return;
        foldAll(refold);
    }

    void remove(const QStringList &ids)
    {
        for (const QString &id : ids) {
            const auto it = _slots.constFind(id);
            if (it == _slots.cend())
                continue;
            const size_t at = *it;
            _slots.erase(it);
            const auto byVideo = _byVideo.find(_copies[at].video);
            if (byVideo != _byVideo.end() && byVideo->second == at)
                _byVideo.erase(byVideo);
            _folded.erase(at);
            _untitled.erase(at);
            const size_t last = _items.size() - 1;
            if (at != last) {
                // The last item takes the place; its title rank still orders it.
                _items[at] = std::move(_items[last]);
                _copies[at] = std::move(_copies[last]);
                _refs[at] = std::move(_refs[last]);
                _slots[_refs[at].id] = at;
                moveSide(_folded, last, at);
                moveSide(_untitled, last, at);
                const auto moved = _byVideo.find(_copies[at].video);
                if (moved != _byVideo.end() && moved->second == last)
                    moved->second = at;
            }
            _items.pop_back();
            _copies.pop_back();
            _refs.pop_back();
        }
        _orderDirty = true;
    }

    // The library's items in its order.
    void order(const Order &order)
    {
        if (_order && *_order == *order)
            return;
        _order = order;
        _orderDirty = true;
    }

    // The copying walk `walk` has delivered every item.
    void finish(quint64 walk)
    {
        _complete = true;
        arrange();
        _index.prepare(_copies, _orderedSlots, texts());
        _folded = {}; // with its buckets
        _index.squeeze();
        _done(walk);
        if (_pending) {
            const Question q = *std::exchange(_pending, std::nullopt);
            query(q.ticket, q.removals, q.text, q.sort);
        }
        if (_countsPending)
            counts(*std::exchange(_countsPending, std::nullopt));
    }

    void query(quint64 ticket, quint64 removals, const QString &text, LibrarySort sort)
    {
        if (ticket != _latest->load())
            return; // a newer question is on its way
        if (!_complete) {
            _pending = Question{ticket, removals, text, sort};
            return;
        }
        arrange();
        std::vector<quint32> found = _index.positions(_copies, _orderedSlots, text, texts());
        // Once indexed, the words are all a search needs of a text.
        _folded = {}; // with its buckets
        // Typing on often keeps the same matches, and so does a change to an item that stays
        // where it was: the last answer is handed out again, so that the receiver can tell at
        // a glance that nothing changed.
        const bool same = _last && _last->sort == sort && _last->arrangement == _arrangement &&
                          _last->found == found;
        if (!same) {
            QList<ItemRef> rows = sorted(found, sort);
            const bool sameRows =
                _last && std::equal(rows.cbegin(), rows.cend(), _last->rows.cbegin(),
                                    _last->rows.cend(), [](const ItemRef &a, const ItemRef &b) {
                                        return a.video == b.video && a.id == b.id;
                                    });
            if (sameRows)
                rows = _last->rows;
            _last = Answer{sort, _arrangement, std::move(rows), std::move(found)};
        }
        _reply(ticket, removals, text, sort, _last->rows);
    }

    void counts(int maxTags)
    {
        if (!_complete) {
            _countsPending = maxTags;
            return;
        }
        arrange();
        LibrarySearch::CategoryCounts categories;
        std::vector<int> index(_categoryKeys.size(), -1); // by category, its place in the answer
        TagTally tags;
        for (const quint32 at : _orderedSlots) {
            const quint32 category = _items[at].category;
            tags.add(_copies[at].tags);
            if (_categoryKeys[category].isEmpty())
                continue;
            if (index[category] < 0) {
                index[category] = int(categories.size());
                categories.emplace_back(_categoryKeys[category], 1);
            } else {
                ++categories[size_t(index[category])].second;
            }
        }
        _counts(std::move(categories), tags.top(maxTags));
    }

private:
    // What neither the index nor the answers read; their parts are in _copies and _refs at
    // the same place.
    struct Item {
        SearchParts parts; // without tags: the copy holds them
        // What the orders other than the library's compare.
        qint64 created = 0;
        double duration = 0;
        quint32 titleRank = 0; // valid while _ranked
        quint32 category = 0;  // in _categoryKeys
    };
    struct Answer {
        LibrarySort sort;
        quint64 arrangement;
        QList<ItemRef> rows;
        std::vector<quint32> found; // places in _orderedSlots
    };
    // Texts few items hold at a time, by item place.
    using SideTexts = std::unordered_map<size_t, QString>;
    struct Question {
        quint64 ticket;
        quint64 removals;
        QString text;
        LibrarySort sort;
    };

    // Many edits at once are folded on the pool's threads in runs, each item's text written by
    // exactly one of them.
    void foldAll(const std::vector<size_t> &which)
    {
        constexpr size_t run = 256;
        std::vector<QString> folded(which.size());
        if (which.size() <= run) {
            for (size_t k = 0; k < which.size(); ++k)
                folded[k] = foldOf(which[k]);
        } else {
            const size_t runs = (which.size() + run - 1) / run;
            QSemaphore finished;
            for (size_t r = 0; r < runs; ++r) {
                QThreadPool::globalInstance()->start([this, &which, &folded, &finished, r] {
                    const size_t end = std::min(which.size(), (r + 1) * run);
                    for (size_t k = r * run; k < end; ++k)
                        folded[k] = foldOf(which[k]);
                    finished.release();
                });
            }
            finished.acquire(int(runs));
        }
        for (size_t k = 0; k < which.size(); ++k)
            _folded[which[k]] = std::move(folded[k]);
    }

    // Items share a few category keys: each is kept once.
    quint32 categoryOf(const QString &key)
    {
        const auto it = _categoryIds.constFind(key);
        if (it != _categoryIds.cend())
            return *it;
        const quint32 id = quint32(_categoryKeys.size());
        _categoryKeys.push_back(key);
        _categoryIds.insert(key, id);
        return id;
    }

    QString foldOf(size_t at) const { return _items[at].parts.fold(_copies[at].tags); }

    QString shownTitle(size_t at) const
    {
        const QString &own = _items[at].parts.title;
        if (!own.isEmpty())
            return own;
        const auto it = _untitled.find(at);
        return it == _untitled.end() ? QString() : it->second;
    }

    static void moveSide(SideTexts &side, size_t from, size_t to)
    {
        auto node = side.extract(from);
        if (node.empty())
            return;
        node.key() = to;
        side.insert(std::move(node));
    }

    // The title order is worked out on the first question that asks for it after titles
    // changed; removals and moves leave it valid.
    void rankTitles()
    {
        if (_ranked)
            return;
        const std::vector<quint32> ranks =
            lowerCaseRanks(_items.size(), [this](size_t at) { return shownTitle(at); });
        for (size_t at = 0; at < _items.size(); ++at)
            _items[at].titleRank = ranks[at];
        _ranked = true;
    }

    // The index asks for a text only for a version it has not seen (or for a query its
    // words cannot answer); one dropped already is folded again. The pool's threads ask too,
    // while this thread waits for them.
    SearchIndex::Texts texts() const
    {
        return [this](size_t p) {
            const size_t at = _orderedSlots[p];
            if (!_folded.empty()) {
                const auto it = _folded.find(at);
                if (it != _folded.end())
                    return it->second;
            }
            return foldOf(at);
        };
    }

    // Lines the copies up in the library's order; items the order does not name yet (their
    // change is still on its way) wait for the next one.
    void arrange()
    {
        if (!_orderDirty)
            return;
        _orderDirty = false;
        ++_arrangement;
        _orderedSlots.clear();
        if (!_order)
            return;
        _orderedSlots.reserve(_order->size());
        for (Video *v : *_order) {
            const auto it = _byVideo.find(v);
            if (it != _byVideo.end())
                _orderedSlots.push_back(quint32(it->second));
        }
    }

    // The matches, given as places in library order, in the asked order; equal items keep
    // the library's order.
    QList<ItemRef> sorted(const std::vector<quint32> &found, LibrarySort sort)
    {
        QList<ItemRef> out;
        out.reserve(qsizetype(found.size()));
        auto add = [&](quint32 p) {
            const quint32 at = _orderedSlots[p];
            out.append(_refs[at]);
        };
        auto take = [&](const auto &keyed) {
            for (const auto &k : keyed)
                add(k.second);
        };
        auto item = [&](quint32 p) -> const Item & { return _items[_orderedSlots[p]]; };
        switch (sort) {
        case LibrarySort::newest:
            for (const quint32 p : found)
                add(p);
            break;
        case LibrarySort::oldest: {
            std::vector<std::pair<qint64, quint32>> keyed;
            keyed.reserve(found.size());
            for (const quint32 p : found)
                keyed.emplace_back(item(p).created, p);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            take(keyed);
            break;
        }
        case LibrarySort::title: {
            rankTitles();
            std::vector<std::pair<quint32, quint32>> keyed;
            keyed.reserve(found.size());
            for (const quint32 p : found)
                keyed.emplace_back(item(p).titleRank, p);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            take(keyed);
            break;
        }
        case LibrarySort::duration: {
            std::vector<std::pair<double, quint32>> keyed;
            keyed.reserve(found.size());
            for (const quint32 p : found)
                keyed.emplace_back(item(p).duration, p);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
            take(keyed);
            break;
        }
        }
        return out;
    }

    std::shared_ptr<std::atomic<quint64>> _latest;
    Reply _reply;
    Counts _counts;
    std::function<void(quint64)> _done;
    CategoryTitles _titles;
    std::vector<Item> _items;               // in no particular order
    std::vector<SearchIndex::Copy> _copies; // the index's part of each item, at its place
    // What answers name each item by, at its place: rows are made of these alone.
    std::vector<ItemRef> _refs;
    QHash<QString, size_t> _slots;
    std::unordered_map<const Video *, size_t> _byVideo;
    std::vector<QString> _categoryKeys{QString()};
    QHash<QString, quint32> _categoryIds{{QString(), 0}};
    // The shown titles of items without a title of their own.
    SideTexts _untitled;
    bool _ranked = false;
    Order _order;
    std::vector<quint32> _orderedSlots; // the items' places in library order
    bool _orderDirty = true;
    quint64 _arrangement = 0; // how many times the copies were lined up
    SearchIndex _index;
    quint64 _versions = 0; // the last version given to a new search text
    // The search texts of new versions, until the index has their words: the texts would
    // be the largest part of the copy. Items the library's order does not name yet are
    // folded again when it does.
    SideTexts _folded;
    bool _complete = false;
    std::optional<Question> _pending;
    std::optional<int> _countsPending;
    std::optional<Answer> _last;
};
