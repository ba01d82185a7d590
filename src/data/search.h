#pragma once

#include "data/video.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <span>
#include <vector>

// An item as lists keep it: the id outlives the item, for telling which rows a removal
// takes.
struct ItemRef {
    QString id;
    Video *video = nullptr;
};

// The items that match a search query, in the order given. A single word starting with
// "#" looks for that exact tag (user or suggested); anything else must find every one of
// its words inside the item's search text, in any order and also inside longer words.
// Runs on the interface thread; repeated searches reuse one shared SearchIndex.
QList<Video *> searchLocal(const std::vector<std::unique_ptr<Video>> &items, QStringView query);
QList<Video *> searchLocal(const QList<Video *> &items, QStringView query);

// Makes word searches over a large library cheap. A query word holds only letters and
// digits, so it occurs in a search text exactly when it occurs inside one of the text's
// runs of letters and digits; the index keeps each item's distinct runs as ids into one
// dictionary, and a search scans the dictionary instead of every text. Items are matched
// to their entries by address and by the identity of their cached search text, so an item
// whose text was rebuilt (after touch) is indexed again on the next search.
class SearchIndex {
public:
    QList<Video *> search(const std::vector<std::unique_ptr<Video>> &items, QStringView query);
    QList<Video *> search(const QList<Video *> &items, QStringView query);

    // What a search needs of one item, copied off the item so that another thread can
    // search it: the item only serves as the answer and is never read. The folded text is
    // not kept: the index holds its words, and asks for the text only when it meets a new
    // version or a query its words cannot answer.
    struct Copy {
        Video *video = nullptr;
        quint64 version = 0; // changes with every new search text; 0 before the first
        QStringList tags;
        QStringList suggestedTags;
    };
    // The folded search text of the copy at a place.
    using Texts = std::function<QString(size_t)>;
    // The places of the matching copies, in order.
    std::vector<quint32> positions(const std::vector<Copy> &items, QStringView query,
                                   const Texts &texts);
    // The same over the copies in the order `order` names them: place p is
    // items[order[p]], so that a holder keeps one copy of each item whatever its order.
    std::vector<quint32> positions(const std::vector<Copy> &items, std::span<const quint32> order,
                                   QStringView query, const Texts &texts);
    // Indexes the copies now, so that the next search only looks things up.
    void prepare(const std::vector<Copy> &items, const Texts &texts);
    void prepare(const std::vector<Copy> &items, std::span<const quint32> order,
                 const Texts &texts);
    // About `entries` items are coming: the words of the first ones tell how much room the
    // rest will take, so that the index does not grow by doubling.
    void expect(size_t entries);
    // Gives back what growing left spare, once a library has been taken in.
    void squeeze();

    // How many distinct words the index holds.
    size_t words() const { return _tokens.size(); }

private:
    struct Entry {
        const Video *video = nullptr;
        // Which text the ids were taken from: a copy's version, or an item's own text's
        // address, that text being held in _held at the same place so that the address
        // stays unique.
        quint64 stamp = 0;
        quint32 first = 0;
        quint32 count = 0;
    };
    // Every token once, numbered in the order met.
    struct Tokens {
        // The tokens in id order, each followed by "\n": a query word is looked for in it.
        QString text;
        std::vector<quint32> starts; // where each token starts in text
        // Open addressing over ids (id + 1; 0 is free), hashed by the token's text; a power
        // of two in size.
        std::vector<quint32> table;
        size_t size() const { return starts.size(); }
        QStringView at(quint32 id) const;
        // The token's id; a new token is added, and `added` says so.
        quint32 id(QStringView token, bool &added);
        void clear();

    private:
        size_t findSlot(QStringView token, size_t hash) const;
        void rehash(size_t size);
    };
    struct Chunk;

    // Calls found(i) for the place of each matching item, in order.
    template <typename Access, typename Found>
    void run(const Access &items, QStringView query, Found found);
    template <typename Access> QList<Video *> collect(const Access &items, QStringView query);
    template <typename Access> void sync(const Access &items);
    void index(Entry &e, QStringView text);
    void indexOnPool(const std::vector<quint32> &places,
                     const std::function<QString(size_t)> &texts);
    void merge(Chunk &chunk, const std::vector<quint32> &places);
    void place(Entry &e, const quint32 *ids, size_t count);
    // Room in the pool for one more entry's `count` ids.
    void reserve(size_t count);
    quint32 tokenId(QStringView token);
    void markWords(const QStringList &words);
    void compact();

    std::vector<Entry> _entries;
    std::vector<QString> _held; // for items' own texts only
    std::vector<quint32> _pool; // the token ids of every entry, entry after entry
    size_t _livePool = 0;
    size_t _expected = 0;     // entries announced by expect()
    size_t _indexedSince = 0; // entries indexed since then
    size_t _poolSince = 0;    // the pool's size then
    Tokens _tokens;
    std::vector<quint32> _masks; // per token, the query words it contains
    std::vector<quint32> _scratch;
    std::vector<quint32> _seen; // per token, the last indexing round that met it
    quint32 _stamp = 0;
};

// Keys that order texts as a stable sort by their lower-case forms does: equal lower-case
// forms share a key, so sorting by key keeps their order between them. Worked out once, the
// keys spare keeping the lower-case texts.
std::vector<quint32> lowerCaseRanks(size_t count, const std::function<QString(size_t)> &text);

// Counts tags item after item and names the most used: equal counts in the order they were
// first met.
class TagTally {
public:
    void add(const QStringList &tags);
    QStringList top(qsizetype n) const;

private:
    QHash<QString, int> _counts;
    QStringList _order; // first met first
};
