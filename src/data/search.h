#pragma once

#include "data/video.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <unordered_map>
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
    // search it: the item only serves as the answer and is never read.
    struct Copy {
        Video *video = nullptr;
        QString text; // the folded search text
        QStringList tags;
        QStringList suggestedTags;
    };
    QList<Video *> search(const std::vector<Copy> &items, QStringView query);
    // The same search, answered with the places of the matching copies.
    std::vector<quint32> positions(const std::vector<Copy> &items, QStringView query);
    // Indexes the copies now, so that the next search only looks things up.
    void prepare(const std::vector<Copy> &items);

private:
    struct Entry {
        const Video *video = nullptr;
        QString text; // the search text the ids were taken from, held so its address stays unique
        quint32 first = 0;
        quint32 count = 0;
    };

    // Calls found(i) for the place of each matching item, in order.
    template <typename Items, typename Access, typename Found>
    void run(const Items &items, QStringView query, Access access, Found found);
    template <typename Items, typename Access>
    QList<Video *> collect(const Items &items, QStringView query, Access access);
    template <typename Items, typename Access> void sync(const Items &items, Access access);
    void index(Entry &e, const QString &text);
    quint32 tokenId(QStringView token);
    void compact();

    std::vector<Entry> _entries;
    std::vector<quint32> _pool; // the token ids of every entry, entry after entry
    size_t _livePool = 0;
    std::vector<QString> _tokens; // by id
    struct TokenHash {
        size_t operator()(std::u16string_view s) const noexcept
        {
            // FNV-1a: tokens are short, and this is the inner loop of indexing.
            size_t h = 14695981039346656037ull;
            for (char16_t c : s)
                h = (h ^ c) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<std::u16string_view, quint32, TokenHash> _ids; // views into _tokens
    QString _dictionary;            // "\n" + every token + "\n", in id order
    std::vector<qsizetype> _starts; // where each token starts in _dictionary
    std::vector<quint32> _masks;    // per token, the query words it contains
    std::vector<quint32> _scratch;
    std::vector<quint32> _seen; // per token, the last indexing round that met it
    quint32 _stamp = 0;
};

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
