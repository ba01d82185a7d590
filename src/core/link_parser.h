#pragma once

#include "core/source.h"

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

// One time mark found in text.
struct Timecode {
    QString label;
    int seconds = 0;
    bool operator==(const Timecode &) const = default;
};

// The query of a link read as an ordered map: pieces split on "&"; a piece without
// "=" is a key with an empty value; a piece starting with "=" and an empty piece are
// dropped; a repeated key keeps its first position and its last value; "+" reads as a
// space. Encoding keeps only ASCII letters, digits and "-._~" as they are, writes a
// space as "+", and always writes "key=value" (so "key=" for an empty value).
class QueryMap {
public:
    using Entry = std::pair<QString, QString>;

    // From the encoded query text of a link.
    static QueryMap parse(QStringView encodedQuery);
    static QueryMap of(const QUrl &uri);
    static QString encodeComponent(QStringView text);

    // The encoded query text ("" for an empty map).
    QString encoded() const;
    std::optional<QString> value(QAnyStringView key) const;
    bool contains(QAnyStringView key) const { return indexOf(key) >= 0; }
    // Replaces the value in place, or appends the key.
    void set(const QString &key, const QString &value);
    void remove(QAnyStringView key);
    template <typename Pred> void removeIf(Pred pred)
    {
        m_entries.removeIf([&](const Entry &e) { return pred(e.first); });
    }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    bool operator==(const QueryMap &) const = default;

private:
    qsizetype indexOf(QAnyStringView key) const;
    QList<Entry> m_entries;
};

// Looks keys up in an encoded query without building its map, with the answers
// QueryMap::parse(encodedQuery).value(key) would give.
class QueryLookup {
public:
    explicit QueryLookup(QStringView encodedQuery) : m_query(encodedQuery) {}
    std::optional<QString> value(QAnyStringView key) const;
    bool contains(QAnyStringView key) const { return value(key).has_value(); }

private:
    QStringView m_query;
};

// What the link operations below give for one link, each as its own operation
// would give it.
struct LinkFacts {
    QUrl normalized;
    QString canonicalKey;
    Source source = Source::web; // of the link as given
    std::optional<Identity> identity;
    bool needsResolution = false;
    bool isVertical = false;
    std::optional<QString> youTubeThumbnail;
    std::optional<QUrl> embedUrl;
};

// Finds, cleans and identifies links. Stateless; every operation is total.
class LinkParser {
public:
    // The longest host a link found in text may have: a DNS name is at most 253
    // characters, not counting one final dot.
    static constexpr qsizetype MaxHostLength = 253;

    static QList<QUrl> urls(QStringView text);
    static std::optional<QUrl> firstUrl(QStringView text);
    // firstUrl's choice among links already found.
    static std::optional<QUrl> firstUrl(const QList<QUrl> &found);
    static QUrl normalize(const QUrl &uri);
    static QString canonicalKey(const QUrl &uri);
    static bool needsResolution(const QUrl &uri);
    static QStringList hashtags(QStringView text);
    static QList<Timecode> timecodes(QStringView text);

    static std::optional<Identity> identify(const QUrl &uri);
    static bool isVertical(const QUrl &uri);
    static std::optional<QString> youTubeThumbnail(const QUrl &uri);
    static std::optional<QUrl> embedUrl(const QUrl &uri, std::optional<int> startAt = std::nullopt);
    static QUrl urlAt(const QUrl &uri, int seconds);
    // All of the above at once, reading the link only once.
    static LinkFacts facts(const QUrl &uri, std::optional<int> startAt = std::nullopt);

private:
    // A link with its host and path read once. Every read of a QUrl's host runs
    // Qt's whole IDNA pass over it again, which is what a huge host costs.
    struct Link {
        QUrl uri;
        QString host;      // encoded, lower-case
        QString path;      // encoded
        QString queryText; // encoded
        QueryLookup lookup() const { return QueryLookup(queryText); }
        // Parsed on first use, then kept.
        const QueryMap &query() const;
        mutable std::optional<QueryMap> parsedQuery;
    };

    static std::optional<QUrl> _makeUri(QStringView piece);
    static std::optional<Link> _prepared(const QUrl &uri, int depth = 0);
    static std::optional<Link> _prepared(const QUrl &uri, QString host, int depth);
    static std::optional<std::pair<QUrl, QString>> _wrappedTarget(const Link &link);
    static QString _canonicalHost(const QString &host);
    // The non-empty decoded path segments; those that held escapes live in `decoded`.
    static std::vector<QStringView> _parts(QStringView path, QStringList &decoded);
    static std::optional<QString> _firstPart(QStringView path);
    static std::optional<Identity> _identify(const Link &prepared);
    // normalize's rewriting of an already prepared link and its identity.
    static QUrl _normalized(const Link &prepared, const std::optional<Identity> &identity);
    // The key of a link without identity, from its normal form and that form's host.
    static QString _canonicalKey(const QUrl &normalized, QStringView host);
    static bool _needsResolution(const QUrl &uri, const QString &host, Source source);
    static bool _isVertical(const std::optional<Identity> &identity, Source source);
    static std::optional<QString> _youTubeThumbnail(const std::optional<Identity> &identity);
    static std::optional<QUrl> _embedUrl(const std::optional<Identity> &identity,
                                         std::optional<int> startAt);
};
