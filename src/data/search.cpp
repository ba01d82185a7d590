#include "data/search.h"

#include "core/fmt.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <array>
#include <atomic>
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

// How the index reads the items of one kind of list.
struct OwnedItems {
    static Video *video(const std::unique_ptr<Video> &v) { return v.get(); }
    static const QString &text(const std::unique_ptr<Video> &v) { return v->searchText(); }
    static bool hasTag(const std::unique_ptr<Video> &v, const QString &tag)
    {
        return v->tags.contains(tag) || v->suggestedTags.contains(tag);
    }
};
struct ItemPointers {
    static Video *video(Video *v) { return v; }
    static const QString &text(Video *v) { return v->searchText(); }
    static bool hasTag(Video *v, const QString &tag)
    {
        return v->tags.contains(tag) || v->suggestedTags.contains(tag);
    }
};
struct Copies {
    static Video *video(const SearchIndex::Copy &c) { return c.video; }
    static const QString &text(const SearchIndex::Copy &c) { return c.text; }
    static bool hasTag(const SearchIndex::Copy &c, const QString &tag)
    {
        return c.tags.contains(tag) || c.suggestedTags.contains(tag);
    }
};

// Thirty-two words per query fit the index's bit masks; more go through plain matching.
constexpr qsizetype maxIndexedWords = 32;

SearchIndex &sharedIndex()
{
    static SearchIndex index;
    return index;
}

std::u16string_view view(QStringView s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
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
    return collect(items, query, OwnedItems());
}

QList<Video *> SearchIndex::search(const QList<Video *> &items, QStringView query)
{
    return collect(items, query, ItemPointers());
}

QList<Video *> SearchIndex::search(const std::vector<Copy> &items, QStringView query)
{
    return collect(items, query, Copies());
}

std::vector<quint32> SearchIndex::positions(const std::vector<Copy> &items, QStringView query)
{
    std::vector<quint32> out;
    run(items, query, Copies(), [&out](size_t i) { out.push_back(quint32(i)); });
    return out;
}

template <typename Items, typename Access>
QList<Video *> SearchIndex::collect(const Items &items, QStringView query, Access access)
{
    QList<Video *> out;
    run(items, query, access, [&](size_t i) { out.append(access.video(items[i])); });
    return out;
}

void SearchIndex::prepare(const std::vector<Copy> &items)
{
    sync(items, Copies());
}

template <typename Items, typename Access, typename Found>
void SearchIndex::run(const Items &items, QStringView text, Access access, Found found)
{
    const Query q = parse(text);
    if (q.kind == Query::Kind::nothing)
        return;
    const size_t n = size_t(items.size());
    if (q.kind == Query::Kind::tag) {
        for (size_t i = 0; i < n; ++i) {
            if (access.hasTag(items[i], q.tag))
                found(i);
        }
        return;
    }
    const bool indexable =
        q.words.size() <= maxIndexedWords && std::all_of(q.words.begin(), q.words.end(), isOneRun);
    if (!indexable) {
        for (size_t i = 0; i < n; ++i) {
            if (hasWords(access.text(items[i]), q.words))
                found(i);
        }
        return;
    }

    sync(items, access);
    // Which dictionary tokens hold which query words.
    _masks.assign(_tokens.size(), 0);
    for (qsizetype b = 0; b < q.words.size(); ++b) {
        const QStringMatcher matcher(q.words[b]);
        for (qsizetype at = matcher.indexIn(_dictionary); at >= 0;
             at = matcher.indexIn(_dictionary, at)) {
            const size_t id =
                size_t(std::upper_bound(_starts.begin(), _starts.end(), at) - _starts.begin()) - 1;
            _masks[id] |= quint32(1) << b;
            // Once is enough for a token; go on with the next one.
            at = id + 1 < _starts.size() ? _starts[id + 1] : _dictionary.size();
        }
    }
    const quint32 all =
        q.words.size() == maxIndexedWords ? ~quint32(0) : (quint32(1) << q.words.size()) - 1;
    for (size_t i = 0; i < n; ++i) {
        const Entry &e = _entries[i];
        quint32 got = 0;
        for (quint32 k = e.first, end = e.first + e.count; k < end && got != all; ++k)
            got |= _masks[_pool[k]];
        if (got == all)
            found(i);
    }
}

template <typename Items, typename Access> void SearchIndex::sync(const Items &items, Access access)
{
    const size_t n = size_t(items.size());
    bool aligned = _entries.size() == n;
    if (aligned) {
        size_t i = 0;
        for (const auto &item : items) {
            if (_entries[i++].video != access.video(item)) {
                aligned = false;
                break;
            }
        }
    }
    if (!aligned) {
        // Items came, went or moved: carry every known entry to its item's new place.
        std::unordered_map<const Video *, size_t> known;
        known.reserve(_entries.size());
        for (size_t i = 0; i < _entries.size(); ++i)
            known.emplace(_entries[i].video, i);
        std::vector<bool> taken(_entries.size());
        std::vector<Entry> next(n);
        size_t i = 0;
        for (const auto &item : items) {
            Entry &e = next[i++];
            const auto it = known.find(access.video(item));
            if (it != known.end() && !taken[it->second]) {
                taken[it->second] = true;
                e = std::move(_entries[it->second]);
            } else {
                e.video = access.video(item);
            }
        }
        for (size_t j = 0; j < _entries.size(); ++j) {
            if (!taken[j])
                _livePool -= _entries[j].count;
        }
        _entries = std::move(next);
    }
    size_t i = 0;
    for (const auto &item : items) {
        Entry &e = _entries[i++];
        const QString &text = access.text(item);
        // A rebuilt search text is a new string: ours keeps the old one alive, so the
        // addresses differ exactly when the item changed.
        if (text.constData() != e.text.constData())
            index(e, text);
    }
    if (_pool.size() > 2 * _livePool + 4096)
        compact();
}

void SearchIndex::index(Entry &e, const QString &text)
{
    _livePool -= e.count;
    _scratch.clear();
    // Each token once per entry: a token seen in this round carries the round's stamp.
    if (++_stamp == 0) {
        std::fill(_seen.begin(), _seen.end(), 0);
        _stamp = 1;
    }
    forEachRun(text, [&](qsizetype start, qsizetype length) {
        const quint32 id = tokenId(QStringView(text).sliced(start, length));
        if (_seen[id] != _stamp) {
            _seen[id] = _stamp;
            _scratch.push_back(id);
        }
    });
    e.first = quint32(_pool.size());
    e.count = quint32(_scratch.size());
    _pool.insert(_pool.end(), _scratch.begin(), _scratch.end());
    _livePool += e.count;
    e.text = text;
}

quint32 SearchIndex::tokenId(QStringView token)
{
    const auto it = _ids.find(view(token));
    if (it != _ids.end())
        return it->second;
    const quint32 id = quint32(_tokens.size());
    _seen.push_back(0);
    // The view points into the string's buffer, which moving the string does not move.
    _tokens.push_back(token.toString());
    _ids.emplace(view(_tokens.back()), id);
    if (_dictionary.isEmpty())
        _dictionary = QStringLiteral("\n");
    _starts.push_back(_dictionary.size());
    _dictionary += _tokens.back();
    _dictionary += u'\n';
    return id;
}

void SearchIndex::compact()
{
    // Drop the ids of replaced texts and the tokens nobody holds any more.
    std::vector<quint32> renumbered(_tokens.size(), quint32(-1));
    std::vector<QString> tokens;
    std::vector<quint32> pool;
    pool.reserve(_livePool);
    for (Entry &e : _entries) {
        const quint32 first = quint32(pool.size());
        for (quint32 k = e.first; k < e.first + e.count; ++k) {
            quint32 &to = renumbered[_pool[k]];
            if (to == quint32(-1)) {
                to = quint32(tokens.size());
                tokens.push_back(std::move(_tokens[_pool[k]]));
            }
            pool.push_back(to);
        }
        e.first = first;
    }
    _pool = std::move(pool);
    _livePool = _pool.size();
    _tokens.clear();
    _seen.clear();
    _ids.clear();
    _dictionary.clear();
    _starts.clear();
    for (QString &t : tokens)
        tokenId(t);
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
