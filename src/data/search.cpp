#include "data/search.h"

#include "core/fmt.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStringMatcher>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <numeric>
#include <unordered_map>

namespace {

// Whether a character belongs to a word as Fmt::words splits text. The non-ASCII answers
// come from the same kind of pattern, so the index and the query split alike.
bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    auto ask = [](char32_t u) {
        static const QRegularExpression separator(QStringLiteral("[^\\p{L}\\p{N}]"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        return !separator.match(QString::fromUcs4(&u, 1)).hasMatch();
    };
    // The answers are remembered; the search worker and the interface thread both ask.
    if (c < 0x10000) {
        if (c >= 0xd800 && c <= 0xdfff)
            return false; // a lone surrogate
        // 0 not asked yet, 1 word, 2 separator; two threads asking at once agree.
        static std::array<std::atomic<quint8>, 0x10000> known{};
        std::atomic<quint8> &k = known[c];
        quint8 v = k.load(std::memory_order_relaxed);
        if (!v) {
            v = ask(c) ? 1 : 2;
            k.store(v, std::memory_order_relaxed);
        }
        return v == 1;
    }
    static QMutex lock;
    static QHash<char32_t, bool> astral;
    const QMutexLocker locked(&lock);
    auto it = astral.constFind(c);
    if (it == astral.cend())
        it = astral.insert(c, ask(c));
    return *it;
}

// Calls f(start, length) for every run of letters and digits in text.
template <typename F> void forEachRun(QStringView text, F f)
{
    const qsizetype n = text.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i < n;) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isWordChar(c)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            f(start, i - start);
            start = -1;
        }
        i += width;
    }
    if (start >= 0)
        f(start, n - start);
}

bool isOneRun(const QString &word)
{
    int runs = 0;
    qsizetype length = 0;
    forEachRun(word, [&](qsizetype, qsizetype len) {
        ++runs;
        length = len;
    });
    return runs == 1 && length == word.size();
}

struct Query {
    enum class Kind { nothing, tag, words } kind = Kind::nothing;
    QString tag;
    QStringList words; // folded, longest first, none inside another
};

Query parse(QStringView raw)
{
    Query q;
    const QStringView text = raw.trimmed();
    if (text.isEmpty())
        return q;
    if (text.startsWith(u'#') &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
        q.tag = text.sliced(1).toString().toLower();
        if (!q.tag.isEmpty()) // a lone "#" names no tag
            q.kind = Query::Kind::tag;
        return q;
    }
    QStringList words = Fmt::words(Fmt::fold(text));
    std::sort(words.begin(), words.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &w : words) {
        // A word inside a longer one already asked for adds nothing.
        if (std::none_of(q.words.begin(), q.words.end(),
                         [&w](const QString &k) { return k.contains(w); }))
            q.words.append(w);
    }
    if (!q.words.isEmpty())
        q.kind = Query::Kind::words;
    return q;
}

bool hasWords(const QString &text, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(),
                       [&text](const QString &w) { return text.contains(w); });
}

bool hasTag(const Video *v, const QString &tag)
{
    return v->tags.contains(tag) || v->suggestedTags.contains(tag);
}

// How the index reads the items of one kind of list, by place. An item's own search text is
// known by its address and held by the index, so the address cannot come back for another.
template <typename List> struct OwnItems {
    const List &items;
    static Video *pointer(const std::unique_ptr<Video> &v) { return v.get(); }
    static Video *pointer(Video *v) { return v; }
    size_t size() const { return size_t(items.size()); }
    Video *video(size_t i) const { return pointer(items[i]); }
    QString text(size_t i) const { return video(i)->searchText(); }
    quint64 stamp(size_t i) const { return quint64(quintptr(video(i)->searchText().constData())); }
    QString held(size_t i) const { return video(i)->searchText(); }
    bool hasTag(size_t i, const QString &tag) const { return ::hasTag(video(i), tag); }
    // An item makes its search text on first use, so only this thread may ask for it.
    static constexpr bool pooled = false;
    static constexpr bool holds = true;
};
// Ordered: place i is items[order[i]]; otherwise the copies' own places.
template <bool Ordered> struct Copies {
    const std::vector<SearchIndex::Copy> &items;
    std::span<const quint32> order;
    const SearchIndex::Texts &texts;
    const SearchIndex::Copy &at(size_t i) const
    {
        if constexpr (Ordered)
            return items[order[i]];
        else
            return items[i];
    }
    size_t size() const { return Ordered ? order.size() : items.size(); }
    Video *video(size_t i) const { return at(i).video; }
    QString text(size_t i) const { return texts(i); }
    quint64 stamp(size_t i) const { return at(i).version; }
    bool hasTag(size_t i, const QString &tag) const
    {
        const SearchIndex::Copy &c = at(i);
        return c.tags.contains(tag) || c.suggestedTags.contains(tag);
    }
    static constexpr bool pooled = true;
    static constexpr bool holds = false; // versions are never used twice
};

// Indexing many texts is shared out over the pool's threads in chunks of this many items.
constexpr size_t chunkItems = 512;

// Thirty-two words fit the index's bit masks; longer queries are answered in groups.
constexpr qsizetype maxIndexedWords = 32;

SearchIndex &sharedIndex()
{
    static SearchIndex index;
    return index;
}

size_t hashOf(QStringView s)
{
    // FNV-1a: tokens are short, and this is the inner loop of indexing.
    size_t h = 14695981039346656037ull;
    for (const QChar c : s)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}

} // namespace

QList<Video *> searchLocal(const std::vector<std::unique_ptr<Video>> &items, QStringView query)
{
    return sharedIndex().search(items, query);
}

QList<Video *> searchLocal(const QList<Video *> &items, QStringView query)
{
    return sharedIndex().search(items, query);
}

QList<Video *> SearchIndex::search(const std::vector<std::unique_ptr<Video>> &items,
                                   QStringView query)
{
    return collect(OwnItems<std::vector<std::unique_ptr<Video>>>{items}, query);
}

QList<Video *> SearchIndex::search(const QList<Video *> &items, QStringView query)
{
    return collect(OwnItems<QList<Video *>>{items}, query);
}

std::vector<quint32> SearchIndex::positions(const std::vector<Copy> &items, QStringView query,
                                            const Texts &texts)
{
    std::vector<quint32> out;
    run(Copies<false>{items, {}, texts}, query, [&out](size_t i) { out.push_back(quint32(i)); });
    return out;
}

std::vector<quint32> SearchIndex::positions(const std::vector<Copy> &items,
                                            std::span<const quint32> order, QStringView query,
                                            const Texts &texts)
{
    std::vector<quint32> out;
    run(Copies<true>{items, order, texts}, query, [&out](size_t i) { out.push_back(quint32(i)); });
    return out;
}

template <typename Access>
QList<Video *> SearchIndex::collect(const Access &items, QStringView query)
{
    QList<Video *> out;
    run(items, query, [&](size_t i) { out.append(items.video(i)); });
    return out;
}

void SearchIndex::prepare(const std::vector<Copy> &items, const Texts &texts)
{
    sync(Copies<false>{items, {}, texts});
}

void SearchIndex::prepare(const std::vector<Copy> &items, std::span<const quint32> order,
                          const Texts &texts)
{
    sync(Copies<true>{items, order, texts});
}

void SearchIndex::expect(size_t entries)
{
    _expected = entries;
    _indexedSince = 0;
    _poolSince = _pool.size();
}

void SearchIndex::squeeze()
{
    _pool.shrink_to_fit();
    _tokens.starts.shrink_to_fit();
    _seen.shrink_to_fit();
    _scratch = {};
    _tokens.text.squeeze();
}

template <typename Access, typename Found>
void SearchIndex::run(const Access &items, QStringView text, Found found)
{
    const Query q = parse(text);
    if (q.kind == Query::Kind::nothing)
        return;
    const size_t n = items.size();
    if (q.kind == Query::Kind::tag) {
        for (size_t i = 0; i < n; ++i) {
            if (items.hasTag(i, q.tag))
                found(i);
        }
        return;
    }
    if (!std::all_of(q.words.begin(), q.words.end(), isOneRun)) {
        // Query words are split as texts are; one that is not a single run all the same is
        // looked for in the texts themselves.
        for (size_t i = 0; i < n; ++i) {
            if (hasWords(items.text(i), q.words))
                found(i);
        }
        return;
    }

    sync(items);
    std::vector<quint32> kept; // what the groups before the last let through
    for (qsizetype from = 0; from < q.words.size(); from += maxIndexedWords) {
        const QStringList group = q.words.mid(from, maxIndexedWords);
        markWords(group);
        const quint32 all =
            group.size() == maxIndexedWords ? ~quint32(0) : (quint32(1) << group.size()) - 1;
        const bool last = from + group.size() >= q.words.size();
        auto matches = [&](size_t i) {
            const Entry &e = _entries[i];
            quint32 got = 0;
            for (quint32 k = e.first, end = e.first + e.count; k < end && got != all; ++k)
                got |= _masks[_pool[k]];
            return got == all;
        };
        auto take = [&](size_t i) {
            if (last)
                found(i);
            else
                kept.push_back(quint32(i));
        };
        if (from == 0) {
            for (size_t i = 0; i < n; ++i) {
                if (matches(i))
                    take(i);
            }
        } else {
            const std::vector<quint32> before = std::exchange(kept, {});
            for (const quint32 i : before) {
                if (matches(i))
                    take(i);
            }
        }
    }
}

void SearchIndex::markWords(const QStringList &words)
{
    // Which dictionary tokens hold which query words.
    const QString &text = _tokens.text;
    const std::vector<quint32> &starts = _tokens.starts;
    _masks.assign(starts.size(), 0);
    for (qsizetype b = 0; b < words.size(); ++b) {
        const QStringMatcher matcher(words[b]);
        for (qsizetype at = matcher.indexIn(text); at >= 0; at = matcher.indexIn(text, at)) {
            const size_t id = size_t(std::upper_bound(starts.begin(), starts.end(), quint32(at)) -
                                     starts.begin()) -
                              1;
            _masks[id] |= quint32(1) << b;
            // Once is enough for a token; go on with the next one.
            at = id + 1 < starts.size() ? qsizetype(starts[id + 1]) : text.size();
        }
    }
}

template <typename Access> void SearchIndex::sync(const Access &items)
{
    const size_t n = items.size();
    bool aligned = _entries.size() == n;
    for (size_t i = 0; aligned && i < n; ++i)
        aligned = _entries[i].video == items.video(i);
    if (!aligned) {
        // Items came, went or moved: carry every known entry to its item's new place.
        std::unordered_map<const Video *, size_t> known;
        known.reserve(_entries.size());
        for (size_t i = 0; i < _entries.size(); ++i)
            known.emplace(_entries[i].video, i);
        std::vector<bool> taken(_entries.size());
        std::vector<Entry> next(n);
        std::vector<QString> held(Access::holds ? n : 0);
        for (size_t i = 0; i < n; ++i) {
            Entry &e = next[i];
            const auto it = known.find(items.video(i));
            if (it != known.end() && !taken[it->second]) {
                taken[it->second] = true;
                e = std::move(_entries[it->second]);
                if (Access::holds && it->second < _held.size())
                    held[i] = std::move(_held[it->second]);
            } else {
                e.video = items.video(i);
            }
        }
        for (size_t j = 0; j < _entries.size(); ++j) {
            if (!taken[j])
                _livePool -= _entries[j].count;
        }
        _entries = std::move(next);
        _held = std::move(held);
    }
    if (Access::holds && _held.size() != n)
        _held.resize(n); // the index was last used with copies
    std::vector<quint32> stale;
    for (size_t i = 0; i < n; ++i) {
        if (items.stamp(i) != _entries[i].stamp)
            stale.push_back(quint32(i));
    }
    if (Access::pooled && stale.size() > chunkItems) {
        indexOnPool(stale, [&items](size_t i) { return items.text(i); });
    } else {
        for (const quint32 i : stale)
            index(_entries[i], items.text(i));
    }
    for (const quint32 i : stale) {
        _entries[i].stamp = items.stamp(i);
        if constexpr (Access::holds)
            _held[i] = items.held(i);
    }
    if (_pool.size() > 2 * _livePool + 4096)
        compact();
}

void SearchIndex::index(Entry &e, QStringView text)
{
    _scratch.clear();
    // Each token once per entry: a token seen in this round carries the round's stamp.
    if (++_stamp == 0) {
        std::fill(_seen.begin(), _seen.end(), 0);
        _stamp = 1;
    }
    forEachRun(text, [&](qsizetype start, qsizetype length) {
        const quint32 id = tokenId(text.sliced(start, length));
        if (_seen[id] != _stamp) {
            _seen[id] = _stamp;
            _scratch.push_back(id);
        }
    });
    place(e, _scratch.data(), _scratch.size());
}

void SearchIndex::place(Entry &e, const quint32 *ids, size_t count)
{
    reserve(count);
    _livePool = _livePool - e.count + count;
    e.first = quint32(_pool.size());
    e.count = quint32(count);
    _pool.insert(_pool.end(), ids, ids + count);
}

void SearchIndex::reserve(size_t count)
{
    if (_pool.size() + count > _pool.capacity()) {
        size_t room = _pool.size() + _pool.size() / 2;
        if (_indexedSince >= 256 && _indexedSince < _expected && _pool.size() >= _poolSince) {
            const size_t each = (_pool.size() - _poolSince) / _indexedSince + 1;
            room = _pool.size() + each * (_expected - _indexedSince) * 9 / 8;
        }
        _pool.reserve(std::max(room, _pool.size() + count));
    }
    ++_indexedSince;
}

// One chunk of the texts to index, worked on by one thread: its words are numbered on their
// own, to be given the shared ids when the chunk is merged.
struct SearchIndex::Chunk {
    size_t from = 0; // places in the list of texts to index
    size_t to = 0;
    Tokens tokens;
    std::vector<quint32> ids;    // each entry's distinct tokens, entry after entry
    std::vector<quint32> counts; // per entry
    std::atomic<bool> ready{false};

    void fill(const std::vector<quint32> &places, const std::function<QString(size_t)> &texts)
    {
        std::vector<quint32> seen; // per token, the last entry that met it, plus one
        counts.reserve(to - from);
        for (size_t k = from; k < to; ++k) {
            const QString text = texts(places[k]);
            const size_t before = ids.size();
            const quint32 round = quint32(k - from + 1);
            forEachRun(text, [&](qsizetype start, qsizetype length) {
                bool added = false;
                const quint32 id = tokens.id(QStringView(text).sliced(start, length), added);
                if (added)
                    seen.push_back(0);
                if (seen[id] != round) {
                    seen[id] = round;
                    ids.push_back(id);
                }
            });
            counts.push_back(quint32(ids.size() - before));
        }
        ready.store(true, std::memory_order_release);
        ready.notify_one();
    }
};

void SearchIndex::indexOnPool(const std::vector<quint32> &places,
                              const std::function<QString(size_t)> &texts)
{
    // Chunks are merged in order, so tokens get the ids one thread going item by item would
    // give them; the merge looks each chunk's distinct tokens up once.
    const size_t chunks = (places.size() + chunkItems - 1) / chunkItems;
    std::vector<std::unique_ptr<Chunk>> parts(chunks);
    for (size_t c = 0; c < chunks; ++c) {
        parts[c] = std::make_unique<Chunk>();
        parts[c]->from = c * chunkItems;
        parts[c]->to = std::min(places.size(), (c + 1) * chunkItems);
    }
    expect(places.size());
    std::atomic<size_t> next{0};
    QSemaphore stopped;
    auto help = [&] {
        for (size_t c; (c = next.fetch_add(1)) < chunks;)
            parts[c]->fill(places, texts);
        stopped.release();
    };
    // This thread works too; the interface thread keeps a core of its own.
    QThreadPool *pool = QThreadPool::globalInstance();
    const size_t helpers = std::min(chunks - 1, size_t(std::max(0, pool->maxThreadCount() - 2)));
    std::vector<std::unique_ptr<QRunnable>> runs;
    for (size_t h = 0; h < helpers; ++h) {
        runs.emplace_back(QRunnable::create(help));
        runs.back()->setAutoDelete(false);
        pool->start(runs.back().get());
    }
    for (size_t merged = 0; merged < chunks; ++merged) {
        Chunk &chunk = *parts[merged];
        while (!chunk.ready.load(std::memory_order_acquire)) {
            const size_t c = next.fetch_add(1);
            if (c < chunks)
                parts[c]->fill(places, texts);
            else
                chunk.ready.wait(false, std::memory_order_acquire);
        }
        merge(chunk, places);
        parts[merged].reset();
    }
    // Helpers still waiting for a thread are not needed any more.
    int waited = 0;
    for (const auto &r : runs) {
        if (!pool->tryTake(r.get()))
            ++waited;
    }
    stopped.acquire(waited);
}

void SearchIndex::merge(Chunk &chunk, const std::vector<quint32> &places)
{
    std::vector<quint32> shared(chunk.tokens.size());
    for (quint32 id = 0; id < shared.size(); ++id)
        shared[id] = tokenId(chunk.tokens.at(id));
    chunk.tokens.clear();
    // The chunk's entries go into the pool one after another, their ids given in one pass.
    // Distinct local tokens stay distinct, so each entry's ids stay distinct.
    const quint32 *ids = chunk.ids.data();
    for (size_t k = chunk.from; k < chunk.to; ++k) {
        const quint32 count = chunk.counts[k - chunk.from];
        Entry &e = _entries[places[k]];
        reserve(count);
        _livePool = _livePool - e.count + count;
        e.first = quint32(_pool.size());
        e.count = count;
        for (const quint32 *end = ids + count; ids != end; ++ids)
            _pool.push_back(shared[*ids]);
    }
}

QStringView SearchIndex::Tokens::at(quint32 id) const
{
    const qsizetype start = starts[id];
    const qsizetype end = id + 1 < starts.size() ? qsizetype(starts[id + 1]) - 1 : text.size() - 1;
    return QStringView(text).sliced(start, end - start);
}

size_t SearchIndex::Tokens::findSlot(QStringView t, size_t hash) const
{
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    while (table[i] && at(table[i] - 1) != t)
        i = (i + 1) & mask;
    return i;
}

void SearchIndex::Tokens::rehash(size_t size)
{
    table.assign(size, 0);
    for (quint32 id = 0; id < starts.size(); ++id) {
        const QStringView t = at(id);
        table[findSlot(t, hashOf(t))] = id + 1;
    }
}

quint32 SearchIndex::Tokens::id(QStringView t, bool &added)
{
    const size_t hash = hashOf(t);
    if (!table.empty()) {
        const size_t at = findSlot(t, hash);
        if (table[at]) {
            added = false;
            return table[at] - 1;
        }
    }
    added = true;
    const quint32 id = quint32(starts.size());
    if (text.isEmpty())
        text = QStringLiteral("\n");
    starts.push_back(quint32(text.size()));
    text += t;
    text += u'\n';
    // At most half full, so that probes stay short.
    if (2 * starts.size() > table.size())
        rehash(std::bit_ceil(std::max<size_t>(1024, 4 * starts.size())));
    else
        table[findSlot(t, hash)] = id + 1;
    return id;
}

void SearchIndex::Tokens::clear()
{
    text.clear();
    starts.clear();
    table.clear();
}

quint32 SearchIndex::tokenId(QStringView t)
{
    bool added = false;
    const quint32 id = _tokens.id(t, added);
    if (added)
        _seen.push_back(0);
    return id;
}

void SearchIndex::compact()
{
    // Drop the ids of replaced texts and the tokens nobody holds any more.
    std::vector<quint32> renumbered(_tokens.size(), quint32(-1));
    std::vector<quint32> order; // old ids by new id
    std::vector<quint32> pool;
    pool.reserve(_livePool);
    for (Entry &e : _entries) {
        const quint32 first = quint32(pool.size());
        for (quint32 k = e.first; k < e.first + e.count; ++k) {
            quint32 &to = renumbered[_pool[k]];
            if (to == quint32(-1)) {
                to = quint32(order.size());
                order.push_back(_pool[k]);
            }
            pool.push_back(to);
        }
        e.first = first;
    }
    _pool = std::move(pool);
    _livePool = _pool.size();
    _expected = 0; // what the announced entries took is not told apart any more
    const Tokens before = std::exchange(_tokens, {});
    _seen.clear();
    for (const quint32 old : order)
        tokenId(before.at(old));
}

std::vector<quint32> lowerCaseRanks(size_t count, const std::function<QString(size_t)> &text)
{
    std::vector<QString> lower(count);
    for (size_t i = 0; i < count; ++i)
        lower[i] = text(i).toLower();
    std::vector<quint32> byText(count);
    std::iota(byText.begin(), byText.end(), quint32(0));
    std::sort(byText.begin(), byText.end(),
              [&lower](quint32 a, quint32 b) { return lower[a] < lower[b]; });
    std::vector<quint32> ranks(count);
    quint32 rank = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0 && lower[byText[k]] != lower[byText[k - 1]])
            ++rank;
        ranks[byText[k]] = rank;
    }
    return ranks;
}

void TagTally::add(const QStringList &tags)
{
    for (const QString &tag : tags) {
        int &n = _counts[tag];
        if (n++ == 0)
            _order.append(tag);
    }
}

QStringList TagTally::top(qsizetype n) const
{
    QStringList out = _order;
    std::stable_sort(out.begin(), out.end(), [this](const QString &a, const QString &b) {
        return _counts.value(a) > _counts.value(b);
    });
    return out.mid(0, n);
}
