#pragma once

#include "core/query_map.h"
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
